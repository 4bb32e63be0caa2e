// Extended grapheme clusters of UTF-8 text: the user-perceived characters of Unicode's text
// segmentation (UAX #29, Unicode 15.0). 中, a, 👍🏽, 👨‍👩‍👧, 🇨🇳, ❤️ (with its
// variation selector), e with a combining accent and "\r\n" are one cluster each; so are a tab, a
// lone CR and a lone LF.
//
// The properties come from a table generated from the Unicode Character Database
// (tools/gen_grapheme.py); the walk decides the break between two common characters (ASCII, CJK
// ideographs, CJK and full-width punctuation) at once and runs the rules only around the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillora {

// The Grapheme_Cluster_Break property of a code point.
enum class GraphemeBreak : std::uint8_t {
  kOther,
  kCR,
  kLF,
  kControl,
  kExtend,
  kZWJ,
  kRegionalIndicator,
  kPrepend,
  kSpacingMark,
  kL,
  kV,
  kT,
  kLV,
  kLVT,
};

// Other (and no pictograph) past U+10FFFF.
GraphemeBreak GraphemeBreakOf(char32_t c);
bool IsExtendedPictographic(char32_t c);

// The byte length of the extended grapheme cluster that starts at utf8[at]; utf8 is valid UTF-8
// and at < utf8.size() is the start of a character, taken as the start of a cluster (what comes
// before it is not looked at). Other bytes are walked too, in steps that are never empty and
// never leave utf8; 0 for at >= utf8.size().
std::size_t GraphemeLength(std::string_view utf8, std::size_t at);

// Walks the clusters of a valid UTF-8 text in order, without building a list:
//   GraphemeSplitter s(text);
//   for (std::string_view cluster; s.Next(cluster);) ...
class GraphemeSplitter {
 public:
  explicit GraphemeSplitter(std::string_view utf8) : text_(utf8) {}
  // The next cluster, or false at the end of the text.
  bool Next(std::string_view& cluster);
  // Where the next cluster starts.
  std::size_t Position() const { return at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace quillora
