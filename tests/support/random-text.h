// Random texts for differential tests: mostly Chinese, with ASCII, spaces, line breaks and the
// odd bytes (lone CR and LF, tabs, trail-less lead bytes) that shift the cell boundaries.
#pragma once

#include <random>
#include <string>

#include "quillora/classical.h"

namespace quillora::test {

// Pieces drawn at random until the text is at least a random length up to max_length.
template <std::size_t N>
std::string RandomPieces(std::mt19937& rng, const char* const (&pieces)[N],
                         std::size_t max_length) {
  std::uniform_int_distribution<std::size_t> length(0, max_length);
  std::uniform_int_distribution<std::size_t> piece(0, N - 1);
  std::string s;
  for (std::size_t n = length(rng); s.size() < n;) s += pieces[piece(rng)];
  return s;
}

inline std::string RandomText(std::mt19937& rng, std::size_t max_length) {
  static const char* const kPieces[] = {
      "\xD6\xD0", "\xCE\xC4", "\xB9\xFA", "\xBA\xF3", "\xC0\xEF", "\xA1\xB0",
      "\xA1\xB1", "\xA1\xA1", "\xA3\xAC", "\xA3\xC1", "a",        "Z",
      "5",        " ",        "~",        "\r\n",     "\r",       "\n",
      "\t",       "\x7F",     "\xB0",     "\x80",     "\xFF",     "\xB9\r",
  };
  return RandomPieces(rng, kPieces, max_length);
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
  return RandomPieces(rng, kPieces, max_length);
}

// Options of the classical layout at random, the window's three and the layout options (but for
// the separator, which the caller chooses).
inline ClassicalOptions RandomClassicalOptions(std::mt19937& rng) {
  std::uniform_int_distribution<int> flag(0, 1);
  ClassicalOptions o{
      .traditional = flag(rng) == 1, .remove_spaces = flag(rng) == 1, .full_width = flag(rng) == 1};
  o.full_width_blanks = flag(rng) == 1;
  o.vertical_punctuation = flag(rng) == 1;
  o.line_columns = flag(rng) == 1;
  o.height_from_lines = o.line_columns && flag(rng) == 1;
  o.left_to_right = flag(rng) == 1;
  return o;
}

}  // namespace quillora::test
