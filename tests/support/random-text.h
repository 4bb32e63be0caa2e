// Random texts for differential tests: mostly Chinese, with ASCII, spaces, line breaks and the
// odd bytes (lone CR and LF, tabs, trail-less lead bytes) that shift the cell boundaries.
#pragma once

#include <random>
#include <string>

namespace quillora::test {

inline std::string RandomText(std::mt19937& rng, std::size_t max_length) {
  static const char* const kPieces[] = {
      "\xD6\xD0", "\xCE\xC4", "\xB9\xFA", "\xBA\xF3", "\xC0\xEF", "\xA1\xB0",
      "\xA1\xB1", "\xA1\xA1", "\xA3\xAC", "\xA3\xC1", "a",        "Z",
      "5",        " ",        "~",        "\r\n",     "\r",       "\n",
      "\t",       "\x7F",     "\xB0",     "\x80",     "\xFF",     "\xB9\r",
  };
  std::uniform_int_distribution<std::size_t> length(0, max_length);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::string s;
  for (std::size_t n = length(rng); s.size() < n;) s += kPieces[piece(rng)];
  return s;
}

// The same with the punctuation that has vertical forms, typed (“ 《 — ～ ＿) or as ASCII that
// full width turns into it ( ( ) { } ~ _ ), and more line breaks.
inline std::string RandomLayoutText(std::mt19937& rng, std::size_t max_length) {
  static const char* const kPieces[] = {
      "\xD6\xD0", "\xCE\xC4", "\xB9\xFA", "\xC0\xEF", "\xA1\xB0", "\xA1\xB1", "\xA1\xB6",
      "\xA1\xB7", "\xA1\xAA", "\xA1\xAB", "\xA3\xDF", "\xA3\xA8", "\xA1\xA1", "\xA3\xC1",
      "\xA6\xE0", "(",        ")",        "{",        "~",        "_",        "a",
      " ",        "\r\n",     "\r\n",     "\r",       "\t",       "\xB0",     "\xB9\r",
  };
  std::uniform_int_distribution<std::size_t> length(0, max_length);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::string s;
  for (std::size_t n = length(rng); s.size() < n;) s += kPieces[piece(rng)];
  return s;
}

}  // namespace quillora::test
