// The UTF-8 edge written out one character at a time with the two table functions: the yardstick
// for the engine's two-pass conversions.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "quillora/cp936.h"
#include "support/random-text.h"

namespace quillora::test {

inline std::string EncodeUtf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | cp >> 18);
    s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// The code point of the UTF-8 sequence at s[i] with its length, or -1 when the bytes there are
// not the shortest form of a scalar value.
inline long DecodeUtf8At(std::string_view s, std::size_t i, std::size_t& len) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return -1;
  long cp = len == 1 ? c : c & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (t & 0x3F);
  }
  if (EncodeUtf8(static_cast<char32_t>(cp)).size() != len) return -1;  // overlong
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return -1;
  return cp;
}

inline Cp936FromUtf8 NaiveUtf8ToCp936(std::string_view utf8, bool crlf_line_ends) {
  Cp936FromUtf8 r;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len = 0;
    const long cp = DecodeUtf8At(utf8, i, len);
    if (cp < 0) {
      r.status = Cp936FromUtf8::Status::kInvalidUtf8;
      r.at = i;
      r.text.clear();
      return r;
    }
    if (cp == '\n' && crlf_line_ends && (i == 0 || utf8[i - 1] != '\r')) {
      r.text += "\r\n";
    } else if (cp < 0x80) {
      r.text += static_cast<char>(cp);
    } else if (cp == 0x20AC) {
      r.text += '\x80';
    } else if (const std::uint16_t code = Cp936Code(static_cast<char32_t>(cp))) {
      r.text += static_cast<char>(code >> 8);
      r.text += static_cast<char>(code & 0xFF);
    } else {
      r.status = Cp936FromUtf8::Status::kNoCp936Form;
      r.at = i;
      r.code_point = static_cast<char32_t>(cp);
      r.text.clear();
      return r;
    }
    i += len;
  }
  return r;
}

inline Utf8FromCp936 NaiveCp936ToUtf8(std::string_view t, std::string_view line_end) {
  Utf8FromCp936 r;
  for (std::size_t i = 0; i < t.size();) {
    const unsigned char b = static_cast<unsigned char>(t[i]);
    const unsigned char next = i + 1 < t.size() ? static_cast<unsigned char>(t[i + 1]) : 0;
    if (b == '\r' && next == '\n') {
      r.utf8 += line_end;
      i += 2;
    } else if (b < 0x80) {
      r.utf8 += static_cast<char>(b);
      ++i;
    } else if (b == 0x80) {
      r.utf8 += EncodeUtf8(0x20AC);
      ++i;
    } else if (b != 0xFF && next >= 0x40 && next != 0x7F && next != 0xFF) {
      const char32_t cp = Cp936CodePoint(static_cast<std::uint16_t>(b << 8 | next));
      r.utf8 += EncodeUtf8(cp ? cp : 0xFFFD);
      if (!cp) r.replaced += 2;
      i += 2;
    } else {
      r.utf8 += EncodeUtf8(0xFFFD);
      ++r.replaced;
      ++i;
    }
  }
  return r;
}

// Random UTF-8, mostly Chinese, with the characters that take other paths (ASCII, line ends, the
// euro sign, two-byte forms, characters without a GBK form) and, when `spoil`, a stray byte.
inline std::string RandomUtf8(std::mt19937& rng, std::size_t max_chars, bool spoil) {
  static const char32_t kChars[] = {0x4E2D, 0x6587, 0x56FD,  0x9F98,  0x3001, 0x201C, 0xFF01,
                                    'a',    ' ',    '\n',    '\r',    '\t',   0x20AC, 0x00B7,
                                    0x00E9, 0x0451, 0x1F600, 0xE0001, 0xAC00, 0xFFFD};
  std::uniform_int_distribution<std::size_t> count(0, max_chars);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kChars) - 1);
  std::uniform_int_distribution<int> byte(0x80, 0xFF), one_in(0, 200);
  std::string s;
  for (std::size_t n = count(rng); n > 0; --n) {
    s += EncodeUtf8(kChars[pick(rng)]);
    if (spoil && one_in(rng) == 0) s += static_cast<char>(byte(rng));
  }
  return s;
}

// Random bytes that CP936 splits in every way: pairs with and without characters, leads before
// bytes outside the trail range, 0x80, 0xFF, CR LF and lone CR or LF.
inline std::string RandomCp936(std::mt19937& rng, std::size_t max_length) {
  static const char* const kPieces[] = {"\xD6\xD0", "\xA1\xA2", "\xAA\xA1", "\xFE\x50", "\x81\x40",
                                        "\xA8\xBF", "\x80",     "\xFF",     "\xD6",     "\x7F",
                                        "\r\n",     "\r",       "\n",       "a",        "  "};
  return RandomPieces(rng, kPieces, max_length);
}

}  // namespace quillora::test
