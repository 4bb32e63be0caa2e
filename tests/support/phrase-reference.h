// OpenCC's conversion, literally: the data file read into plain maps, the text segmented into a
// list of strings by longest match in one dictionary, each segment passed through each step of
// the chain, and a group's match the first dictionary's longest prefix, found by trying every
// length from the longest down. Slow and plain, for the engine's tables and walk to be held to.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quillora::test {

class PhraseReference {
 public:
  using Dict = std::map<std::string, std::vector<std::string>, std::less<>>;
  struct Config {
    std::string segmenter;
    std::vector<std::vector<std::string>> steps;
  };

  explicit PhraseReference(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string word, name;
      words >> word >> name;
      if (word == "config") {
        Config c;
        std::string token;
        words >> c.segmenter;
        while (words >> token) {
          if (token == ">") {
            c.steps.emplace_back();
            continue;
          }
          std::istringstream names(token);
          for (std::string d; std::getline(names, d, ',');) c.steps.back().push_back(d);
        }
        configs[name] = c;
      } else if (word == "dict") {
        std::size_t count;
        words >> count;
        Dict& d = dicts[name];
        for (std::size_t i = 0; i < count && std::getline(in, line); ++i) {
          const std::size_t tab = line.find('\t');
          std::vector<std::string> values;
          std::istringstream v(line.substr(tab + 1));
          for (std::string value; v >> value;) values.push_back(value);
          d[line.substr(0, tab)] = values;
        }
      }
    }
  }

  std::string Convert(const std::string& name, std::string_view text) const {
    const Config& c = configs.at(name);
    std::vector<std::string> segments = Segment(dicts.at(c.segmenter), text);
    for (const auto& step : c.steps) {
      std::vector<const Dict*> group;
      for (const std::string& d : step) group.push_back(&dicts.at(d));
      for (std::string& s : segments) s = ConvertSegment(group, s);
    }
    std::string out;
    for (const std::string& s : segments) out += s;
    return out;
  }

  std::map<std::string, Config> configs;
  std::map<std::string, Dict> dicts;

 private:
  static std::size_t CharLength(unsigned char c) {
    return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  }
  // The longest key of `d` that begins `text`, as its length in bytes; 0 for none.
  static std::size_t LongestPrefix(const Dict& d, std::string_view text) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < text.size();) {
      i += CharLength(static_cast<unsigned char>(text[i]));
      ends.push_back(i);
    }
    for (auto e = ends.rbegin(); e != ends.rend(); ++e) {
      if (d.find(text.substr(0, *e)) != d.end()) return *e;
    }
    return 0;
  }
  static std::vector<std::string> Segment(const Dict& d, std::string_view text) {
    std::vector<std::string> segments;
    std::string run;
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t n = LongestPrefix(d, text.substr(i));
      if (n == 0) {
        const std::size_t c = CharLength(static_cast<unsigned char>(text[i]));
        run += text.substr(i, c);
        i += c;
        continue;
      }
      if (!run.empty()) segments.push_back(std::move(run));
      run.clear();
      segments.emplace_back(text.substr(i, n));
      i += n;
    }
    if (!run.empty()) segments.push_back(run);
    return segments;
  }
  static std::string ConvertSegment(const std::vector<const Dict*>& group, std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
      std::size_t n = 0;
      const Dict* found = nullptr;
      for (const Dict* d : group) {
        if ((n = LongestPrefix(*d, s.substr(i))) != 0) {
          found = d;
          break;
        }
      }
      if (found) {
        out += found->find(s.substr(i, n))->second.front();
        i += n;
      } else {
        const std::size_t c = CharLength(static_cast<unsigned char>(s[i]));
        out += s.substr(i, c);
        i += c;
      }
    }
    return out;
  }
};

}  // namespace quillora::test
