// Grapheme clusters: on any bytes, the walk covers the text in non-empty steps and the splitter
// agrees with GraphemeLength; on valid UTF-8 made from the input, every cluster starts at a
// character and the clusters are the ones the rules, read literally, give.
#include <string>
#include <vector>

#include "fuzz-support.h"
#include "quillora/grapheme.h"
#include "support/grapheme-reference.h"

using namespace quillora;

namespace {

std::vector<std::size_t> Walk(std::string_view s) {
  std::vector<std::size_t> lengths;
  for (std::size_t at = 0; at < s.size(); at += lengths.back()) {
    lengths.push_back(GraphemeLength(s, at));
    LAW(lengths.back() > 0 && lengths.back() <= s.size() - at, "text", s);
  }
  std::size_t at = 0, k = 0;
  GraphemeSplitter splitter(s);
  for (std::string_view cluster; splitter.Next(cluster); at += cluster.size(), ++k) {
    LAW(k < lengths.size() && cluster.data() == s.data() + at && cluster.size() == lengths[k],
        "text", s, "cluster", cluster);
  }
  LAW(k == lengths.size() && at == s.size(), "text", s);
  return lengths;
}

// The length of the well-formed UTF-8 character at s[i], or 0.
std::size_t ValidCharacter(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char b = at(0);
  if (b < 0x80) return 1;
  const std::size_t n = b >= 0xC2 && b <= 0xDF   ? 2
                        : b >= 0xE0 && b <= 0xEF ? 3
                        : b >= 0xF0 && b <= 0xF4 ? 4
                                                 : 0;
  if (n == 0 || s.size() - i < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((at(k) & 0xC0) != 0x80) return 0;
  }
  if (b == 0xE0 && at(1) < 0xA0) return 0;   // overlong
  if (b == 0xED && at(1) >= 0xA0) return 0;  // surrogate
  if (b == 0xF0 && at(1) < 0x90) return 0;   // overlong
  if (b == 0xF4 && at(1) >= 0x90) return 0;  // past U+10FFFF
  return n;
}

// The input's well-formed characters as they are; every other byte picks one of the samples, so
// that random bytes meet every property often.
std::string AsUtf8(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (const std::size_t n = ValidCharacter(s, i)) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      const char32_t c = test::kGraphemeSamples[static_cast<unsigned char>(s[i]) %
                                                std::size(test::kGraphemeSamples)];
      out += test::EncodeUtf8(std::u32string_view(&c, 1));
      ++i;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  Walk(raw);

  const std::string text = AsUtf8(raw);
  const std::vector<std::size_t> lengths = Walk(text);
  std::size_t at = 0;
  for (const std::size_t n : lengths) {
    LAW((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80, "text", text);
    at += n;
  }
  LAW(lengths == test::ReferenceClusters(text), "text", text);
  // From any character, taken as a cluster start, the first cluster is the rules' one.
  const test::Decoded d = test::DecodeUtf8(text);
  for (std::size_t k = 0; k < d.code.size(); ++k) {
    const std::size_t n = test::ReferenceFirstCluster(std::u32string_view(d.code).substr(k));
    LAW(GraphemeLength(text, d.offset[k]) == d.offset[k + n] - d.offset[k], "text", text, "from",
        std::string_view(text).substr(d.offset[k]));
  }
  return 0;
}
