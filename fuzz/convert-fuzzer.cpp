// The phrase conversion against the literal reference of OpenCC's algorithm: the input chooses a
// standard, then a text of its dictionaries' keys, their values and other characters, and the
// places where a stream is fed in pieces.
#include <map>

#include "fuzz-support.h"
#include "quillora/convert.h"
#include "support/phrase-reference.h"

using namespace quillora;

namespace {

const test::PhraseReference& Reference() {
  static const test::PhraseReference reference(QUILLORA_PHRASE_DATA_FILE);
  return reference;
}

// Every key and value of a standard's dictionaries, to build texts from.
const std::vector<std::string>& Words(const std::string& name) {
  static std::map<std::string, std::vector<std::string>> words;
  std::vector<std::string>& w = words[name];
  if (w.empty()) {
    const auto& config = Reference().configs.at(name);
    std::vector<std::string> dicts{config.segmenter};
    for (const auto& step : config.steps) dicts.insert(dicts.end(), step.begin(), step.end());
    for (const std::string& d : dicts) {
      for (const auto& [key, values] : Reference().dicts.at(d)) {
        w.push_back(key);
        w.push_back(values.back());
      }
    }
    for (const char* other : {"a", "\n", "\r", " ", "\xF0\x9F\x98\x80", "\xE3\x80\x82"}) {
      w.push_back(other);
    }
  }
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size < 1) return 0;
  const auto names = PhraseData::Names();
  const std::string name(names[data[0] % names.size()]);
  const std::vector<std::string>& words = Words(name);
  std::string text;
  std::vector<std::size_t> cuts;
  for (std::size_t i = 1; i + 2 < size; i += 3) {
    const std::size_t pick = (data[i] | data[i + 1] << 8 | data[i + 2] << 16) % words.size();
    std::string word = words[pick];
    if (data[i] & 0x80 && word.size() > 1) {  // cut short by a character
      std::size_t end = word.size() - 1;
      while (end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) --end;
      word.resize(end);
    }
    text += word;
    if (data[i + 2] & 1) cuts.push_back(text.size());
  }
  const PhraseStandard& standard = *PhraseData::BuiltIn()->Find(name);
  const std::string want = Reference().Convert(name, text);
  const std::string whole = ConvertPhrases(standard, text);
  LAW(whole == want, "standard", name, "text", text, "got", whole, "want", want);
  PhraseStream stream(standard);
  std::string pieces;
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    stream.Feed(std::string_view(text).substr(at, cut - at), pieces);
    at = cut;
  }
  stream.Feed(std::string_view(text).substr(at), pieces);
  stream.Finish(pieces);
  LAW(pieces == want, "standard", name, "text", text, "in pieces", pieces);
  return 0;
}
