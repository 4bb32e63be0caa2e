// The engine's one UTF-8 decoder and encoder, for every walk that reads or writes characters:
// the UTF-8 cells, the grapheme clusters, code page 936 and the phrase conversion.
//
// DecodeValid trusts its text (valid UTF-8, a whole character at p) and checks nothing: the walks
// over text already checked call it in their inner loops. DecodeChecked takes any bytes and says
// whether they start a valid character: stray, truncated and overlong sequences, surrogates and
// code points above U+10FFFF are not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillora::detail::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

// A character: its code point and its length in bytes (0 when DecodeChecked finds none).
struct Char {
  char32_t code_point;
  unsigned length;
};

// The length of the character that byte `lead` starts in valid UTF-8.
constexpr unsigned LengthOf(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

constexpr bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The character at p of valid UTF-8. Its lead byte alone says how long it is.
inline Char DecodeValid(const unsigned char* p) {
  const unsigned b = p[0];
  if (b < 0x80) return {b, 1};
  if (b < 0xE0) return {(b & 0x1Fu) << 6 | (p[1] & 0x3Fu), 2};
  if (b < 0xF0) return {(b & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu), 3};
  return {(b & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu), 4};
}

// The character at p, of the `left` >= 1 bytes there, or length 0 when they start none.
inline Char DecodeChecked(const unsigned char* p, std::size_t left) {
  constexpr Char kInvalid{0, 0};
  const unsigned b = p[0];
  if (b < 0x80) return {b, 1};
  // Most of a Chinese text: three bytes led by E1..EC or EE..EF, which can be neither overlong
  // nor a surrogate.
  if (b - 0xE1u <= 0xEFu - 0xE1u && b != 0xED && left >= 3 && IsContinuation(p[1]) &&
      IsContinuation(p[2])) [[likely]] {
    return DecodeValid(p);
  }
  if (b >= 0xE0 && b <= 0xEF) {
    if (left < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2])) return kInvalid;
    const Char c = DecodeValid(p);
    const bool surrogate = c.code_point >= 0xD800 && c.code_point <= 0xDFFF;
    return c.code_point < 0x800 || surrogate ? kInvalid : c;
  }
  if (b >= 0xC2 && b <= 0xDF) {
    return left >= 2 && IsContinuation(p[1]) ? DecodeValid(p) : kInvalid;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (left < 4 || !IsContinuation(p[1]) || !IsContinuation(p[2]) || !IsContinuation(p[3])) {
      return kInvalid;
    }
    const Char c = DecodeValid(p);
    return c.code_point < 0x10000 || c.code_point > kMaxCodePoint ? kInvalid : c;
  }
  return kInvalid;  // a continuation byte, C0, C1 or F5..FF
}

// The code points of valid UTF-8.
inline std::u32string CodePoints(std::string_view valid) {
  std::u32string out;
  const auto* p = reinterpret_cast<const unsigned char*>(valid.data());
  for (std::size_t i = 0; i < valid.size();) {
    const Char c = DecodeValid(p + i);
    out += c.code_point;
    i += c.length;
  }
  return out;
}

constexpr unsigned EncodedLength(char32_t cp) {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Writes the UTF-8 of a code point (at most kMaxCodePoint) and returns its length.
constexpr unsigned Encode(char32_t cp, unsigned char* out) {
  const unsigned length = EncodedLength(cp);
  constexpr unsigned char kLeads[] = {0, 0, 0xC0, 0xE0, 0xF0};
  for (unsigned k = length - 1; k > 0; --k, cp >>= 6)
    out[k] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  out[0] = static_cast<unsigned char>(length == 1 ? cp : kLeads[length] | cp);
  return length;
}

// The UTF-8 of a code point below U+10000 in one word, as the tables of whole forms hold it: its
// bytes in text order from the lowest byte, its length in the highest.
constexpr std::uint32_t Packed(char32_t cp) {
  unsigned char bytes[4] = {};
  const unsigned length = Encode(cp, bytes);
  return static_cast<std::uint32_t>(length) << 24 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[1]} << 8 | bytes[0];
}
// The length of a packed form.
constexpr unsigned PackedLength(std::uint32_t packed) { return packed >> 24; }

}  // namespace quillora::detail::utf8
