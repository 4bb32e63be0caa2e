#include "quillora/grapheme.h"

#include <array>

#include "utf8_codec.h"

namespace quillora {
namespace {

#include "grapheme_table.inc"

using Byte = unsigned char;
using enum GraphemeBreak;

constexpr Byte kPictographic = 16;  // the table's flag beside the property
constexpr int kProperties = 14;

Byte EntryOf(char32_t c) {
  if (c > 0x10FFFF) return 0;
  return kGraphemeStage2[static_cast<std::size_t>(kGraphemeStage1[c >> kGraphemeBlockShift])
                             << kGraphemeBlockShift |
                         (c & kGraphemeBlockMask)];
}
GraphemeBreak BreakOf(Byte entry) { return static_cast<GraphemeBreak>(entry & 15); }

using Character = detail::utf8::Char;

// The character at p < end. The lead byte alone says how long it is; the trail bytes are not
// checked (the text is valid UTF-8). A character that would run past end, or a byte that leads
// none, is taken as that one byte, U+FFFD; a code point past U+10FFFF has property Other.
Character Decode(const Byte* p, const Byte* end) {
  const Byte b = *p;
  if (b < 0x80 || (b >= 0xC0 && static_cast<std::size_t>(end - p) >= detail::utf8::LengthOf(b))) {
    return detail::utf8::DecodeValid(p);
  }
  return {detail::utf8::kReplacement, 1};
}

// The length of the character at p when it is one of the common characters of Chinese text, all
// of property Other, or 0. After a character of property Other the rules break before anything
// but Extend, ZWJ and SpacingMark, and no ASCII or common character is one of those: between two
// of them the break is decided by these byte compares, with no table and no rules.
std::size_t CommonLength(const Byte* p, const Byte* end) {
  const unsigned b = p[0];
  if (b - 0x20u < 0x5Fu) return 1;  // printable ASCII
  if (end - p < 3) return 0;
  if (b - 0xE4u < 6u) return 3;  // U+4000..U+9FFF: CJK ideographs, extension A, hexagrams
  const unsigned b1 = p[1], b2 = p[2];
  switch (b) {
    case 0xE2:  // U+2010..U+2027: dashes, quotation marks, the ellipsis
      return b1 == 0x80 && b2 - 0x90u < 0x18u ? 3 : 0;
    case 0xE3:  // U+3000..U+303F: CJK punctuation, less the tone marks U+302A..U+302F (Extend)
      return b1 == 0x80 && b2 - 0xAAu >= 6u ? 3 : 0;
    case 0xEF:  // U+FF00..U+FF7F: full-width forms
      return b1 - 0xBCu < 2u ? 3 : 0;
    default:
      return 0;
  }
}

// What the rules say of two neighbouring properties: a break, no break, or no break on a
// condition that looks further back.
enum Join : Byte {
  kBreak,
  kJoin,
  kJoinAfterPictographZwj,  // GB11: a pictograph, Extend*, ZWJ before an Extended_Pictographic
  kJoinOddRegional,         // GB12, GB13: an odd run of regional indicators before another
};

constexpr Join JoinOf(GraphemeBreak a, GraphemeBreak b) {
  const auto control = [](GraphemeBreak x) { return x == kControl || x == kCR || x == kLF; };
  if (a == kCR && b == kLF) return kJoin;                                             // GB3
  if (control(a) || control(b)) return kBreak;                                        // GB4, GB5
  if (a == kL && (b == kL || b == kV || b == kLV || b == kLVT)) return kJoin;         // GB6
  if ((a == kLV || a == kV) && (b == kV || b == kT)) return kJoin;                    // GB7
  if ((a == kLVT || a == kT) && b == kT) return kJoin;                                // GB8
  if (b == kExtend || b == kZWJ || b == kSpacingMark || a == kPrepend) return kJoin;  // GB9..GB9b
  if (a == kZWJ && b == kOther) return kJoinAfterPictographZwj;                       // GB11
  if (a == kRegionalIndicator && b == kRegionalIndicator) return kJoinOddRegional;    // GB12, 13
  return kBreak;                                                                      // GB999
}

constexpr auto kJoins = [] {
  std::array<std::array<Join, kProperties>, kProperties> t{};
  for (int a = 0; a < kProperties; ++a) {
    for (int b = 0; b < kProperties; ++b) {
      t[a][b] = JoinOf(static_cast<GraphemeBreak>(a), static_cast<GraphemeBreak>(b));
    }
  }
  return t;
}();

// Where a cluster stands for GB11.
enum class Emoji { kNone, kPictograph, kPictographZwj };  // ExtPict Extend*, then ZWJ

// The cluster at p < end, p taken as a cluster start. Past the fast path the rules run one
// character at a time, carrying along what GB11 and GB12/13 would look back for; nothing before p
// matters, since the runs they look at never cross a break.
std::size_t ClusterLength(const Byte* p, const Byte* end) {
  if (const std::size_t n = CommonLength(p, end)) {
    const Byte* next = p + n;
    if (next == end || *next < 0x80 || CommonLength(next, end)) return n;
  }
  const Character first = Decode(p, end);
  const Byte entry = EntryOf(first.code_point);
  GraphemeBreak before = BreakOf(entry);
  Emoji emoji = entry & kPictographic ? Emoji::kPictograph : Emoji::kNone;
  bool odd_regional = before == kRegionalIndicator;
  const Byte* q = p + first.length;
  while (q < end) {
    const Character c = Decode(q, end);
    const Byte e = EntryOf(c.code_point);
    const GraphemeBreak after = BreakOf(e);
    const bool pictograph = e & kPictographic;
    switch (kJoins[static_cast<int>(before)][static_cast<int>(after)]) {
      case kBreak:
        return static_cast<std::size_t>(q - p);
      case kJoinAfterPictographZwj:
        if (emoji != Emoji::kPictographZwj || !pictograph) return static_cast<std::size_t>(q - p);
        break;
      case kJoinOddRegional:
        if (!odd_regional) return static_cast<std::size_t>(q - p);
        break;
      case kJoin:
        break;
    }
    if (pictograph) {
      emoji = Emoji::kPictograph;
    } else if (emoji == Emoji::kPictograph && (after == kExtend || after == kZWJ)) {
      emoji = after == kZWJ ? Emoji::kPictographZwj : Emoji::kPictograph;
    } else {
      emoji = Emoji::kNone;
    }
    odd_regional = after == kRegionalIndicator && !odd_regional;
    before = after;
    q += c.length;
  }
  return static_cast<std::size_t>(end - p);
}

const Byte* Bytes(std::string_view s) { return reinterpret_cast<const Byte*>(s.data()); }

}  // namespace

GraphemeBreak GraphemeBreakOf(char32_t c) { return BreakOf(EntryOf(c)); }

bool IsExtendedPictographic(char32_t c) { return EntryOf(c) & kPictographic; }

std::size_t GraphemeLength(std::string_view utf8, std::size_t at) {
  if (at >= utf8.size()) return 0;
  return ClusterLength(Bytes(utf8) + at, Bytes(utf8) + utf8.size());
}

bool GraphemeSplitter::Next(std::string_view& cluster) {
  if (at_ >= text_.size()) return false;
  const std::size_t n = ClusterLength(Bytes(text_) + at_, Bytes(text_) + text_.size());
  cluster = text_.substr(at_, n);
  at_ += n;
  return true;
}

}  // namespace quillora
