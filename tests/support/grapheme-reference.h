// Extended grapheme clusters the slow way, as the yardstick for the engine's walk: the text is
// decoded whole, and every place between two code points is tried against UAX #29's rules in
// their order, each read as written, its left context found by looking back. Only the two
// properties come from the engine (their table is checked against the data files on its own).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "quillora/grapheme.h"

namespace quillora::test {

// The code points of valid UTF-8, with each one's byte offset (and the text's size at the end).
struct Decoded {
  std::u32string code;
  std::vector<std::size_t> offset;
};

inline Decoded DecodeUtf8(std::string_view s) {
  Decoded d;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (std::size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    d.code += c;
    d.offset.push_back(i);
    i += n;
  }
  d.offset.push_back(s.size());
  return d;
}

inline std::string EncodeUtf8(std::u32string_view code) {
  std::string s;
  for (const char32_t c : code) {
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | c >> 6);
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | c >> 12);
      s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | c >> 18);
      s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// Whether the rules break between code points i - 1 and i (0 < i < size).
inline bool ReferenceBreaksBefore(std::u32string_view code, std::size_t i) {
  using enum GraphemeBreak;
  const auto p = [&](std::size_t k) { return GraphemeBreakOf(code[k]); };
  const GraphemeBreak a = p(i - 1), b = p(i);
  const auto is = [](GraphemeBreak x, std::initializer_list<GraphemeBreak> set) {
    for (const GraphemeBreak y : set) {
      if (x == y) return true;
    }
    return false;
  };
  // GB3: CR × LF
  if (a == kCR && b == kLF) return false;
  // GB4: (Control | CR | LF) ÷
  if (is(a, {kControl, kCR, kLF})) return true;
  // GB5: ÷ (Control | CR | LF)
  if (is(b, {kControl, kCR, kLF})) return true;
  // GB6: L × (L | V | LV | LVT)
  if (a == kL && is(b, {kL, kV, kLV, kLVT})) return false;
  // GB7: (LV | V) × (V | T)
  if (is(a, {kLV, kV}) && is(b, {kV, kT})) return false;
  // GB8: (LVT | T) × T
  if (is(a, {kLVT, kT}) && b == kT) return false;
  // GB9: × (Extend | ZWJ)
  if (is(b, {kExtend, kZWJ})) return false;
  // GB9a: × SpacingMark
  if (b == kSpacingMark) return false;
  // GB9b: Prepend ×
  if (a == kPrepend) return false;
  // GB11: \p{Extended_Pictographic} Extend* ZWJ × \p{Extended_Pictographic}
  if (a == kZWJ && IsExtendedPictographic(code[i])) {
    std::size_t k = i - 1;
    while (k > 0 && p(k - 1) == kExtend) --k;
    if (k > 0 && IsExtendedPictographic(code[k - 1])) return false;
  }
  // GB12: sot (RI RI)* RI × RI; GB13: [^RI] (RI RI)* RI × RI
  if (a == kRegionalIndicator && b == kRegionalIndicator) {
    std::size_t run = 0;
    for (std::size_t k = i; k > 0 && p(k - 1) == kRegionalIndicator; --k) ++run;
    if (run % 2 == 1) return false;
  }
  // GB999: Any ÷ Any
  return true;
}

// How many code points the first cluster of code (not empty) holds.
inline std::size_t ReferenceFirstCluster(std::u32string_view code) {
  std::size_t i = 1;
  while (i < code.size() && !ReferenceBreaksBefore(code, i)) ++i;
  return i;
}

// The byte lengths of the clusters of valid UTF-8 text s (GB1, GB2: it starts and ends at
// breaks).
inline std::vector<std::size_t> ReferenceClusters(std::string_view s) {
  const Decoded d = DecodeUtf8(s);
  std::vector<std::size_t> lengths;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= d.code.size(); ++i) {
    if (i == d.code.size() || ReferenceBreaksBefore(d.code, i)) {
      lengths.push_back(d.offset[i] - d.offset[start]);
      start = i;
    }
  }
  return lengths;
}

// Code points of every property, pictographs among them, and the common characters of Chinese
// text: random strings of these meet every rule often.
inline constexpr char32_t kGraphemeSamples[] = {
    U'a',   U' ',   U'中',  U'。',   U'\u201C', U'，',   U'\r',   U'\n',  U'\t',  0x200B,
    0x0308, 0x302A, 0xFE0F, 0x1F3FD, 0x200D,    0x1F1E8, 0x1F1F3, 0x0600, 0x0903, 0x1100,
    0x1161, 0x11A8, 0xAC00, 0xAC01,  0x1F44D,   0x2764,  0x1F468, 0x00A9,
};

// A random text of up to max_code_points of the samples above.
inline std::string RandomGraphemeText(std::mt19937& rng, std::size_t max_code_points) {
  std::uniform_int_distribution<std::size_t> length(0, max_code_points);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kGraphemeSamples) - 1);
  std::u32string code;
  for (std::size_t n = length(rng); code.size() < n;) code += kGraphemeSamples[pick(rng)];
  return EncodeUtf8(code);
}

}  // namespace quillora::test
