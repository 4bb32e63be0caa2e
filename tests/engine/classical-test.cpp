/*
 * Checks ClassicalLayout, which takes GBK text, a per-column count given as text and a set of
 * ClassicalOptions, and returns the laid-out rows joined by CR LF, or no value. Fixed cases
 * compare exact bytes. Randomized cases run under each kernel from test::ForEachKernel and compare
 * the result with test::ReferenceClassical and test::DirectClassical. Law tests check shape
 * properties without a second implementation: the number of rows, equal row widths, and that
 * reading the columns back gives the text. Large inputs and every two-byte pair push the kernels
 * past their block and parity edges.
 */
#include "quillora/classical.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/bytes.h"
#include "support/kernels.h"
#include "support/random-text.h"
#include "support/reference.h"

namespace quillora {
namespace {

using test::Hex;

// With copies this base, so each layout-option case differs from it only in the fields its lambda
// sets.
constexpr ClassicalOptions kPlain{
    .traditional = false, .remove_spaces = false, .full_width = true};  // nothing but full width

// One fixed case; Layouts and LayoutOptions share it. The count stays text because ClassicalLayout
// parses it itself, and the last Layouts case passes GBK full-width digits to it.
struct LayoutCase {
  const char* what;
  Text input, per_column;
  ClassicalOptions options;
  Text expected;
};

// Worked trace of the first case: seven characters with N = 3 fill right-to-left columns 一二三, 四五六
// and 七 plus two blanks. The leftmost column is the last one, so row one reads 七四一, and rows two
// and three start with a two-space blank.
TEST(ClassicalTest, Layouts) {
  const LayoutCase cases[] = {
      {"worked example", "\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF", "3", kPlain,
       "\xC6\xDF\xCB\xC4\xD2\xBB\r\n  \xCE\xE5\xB6\xFE\r\n  \xC1\xF9\xC8\xFD\r\n"},
      {"exact multiple of 2N: an empty column at the left",
       "\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9", "3", kPlain,
       "  \xCB\xC4\xD2\xBB\r\n  \xCE\xE5\xB6\xFE\r\n  \xC1\xF9\xC8\xFD\r\n"},
      {"shorter than a column", "\xD2\xBB\xB6\xFE", "5", kPlain,
       "\xD2\xBB\r\n\xB6\xFE\r\n  \r\n  \r\n  \r\n"},
      {"only line breaks", "\r\n\r\n", "2", kPlain, "  \r\n  \r\n"},
      {"only spaces, removed",
       "  \xA1\xA1",
       "2",
       {.traditional = false, .remove_spaces = true, .full_width = true},
       "  \r\n  \r\n"},
      {"line breaks run on", "\xD2\xBB\r\n\xB6\xFE", "1", kPlain, "  \xB6\xFE\xD2\xBB\r\n"},
      {"a tab shifts the cells", "\xD2\xBB\t\xB6\xFE", "5", kPlain,
       "\xD2\xBB\r\n\t\xB6\r\n\xFE\r\n  \r\n  \r\n"},
      {"half width: spaces and letters back to ASCII",
       "ab c",
       "2",
       {.traditional = false, .remove_spaces = false, .full_width = false},
       "   a\r\n  cb\r\n"},
      {"full width kept", "ab c", "2", kPlain, "  \xA1\xA1\xA3\xE1\r\n  \xA3\xE3\xA3\xE2\r\n"},
      {"half width turns typed full-width forms too",
       "\xA3\xAC",
       "1",
       {.traditional = false, .remove_spaces = false, .full_width = false},
       "  ,\r\n"},
      {"traditional first",
       "\xB9\xFA",
       "1",
       {.traditional = true, .remove_spaces = false, .full_width = true},
       "  \x87\xF8\r\n"},
      {"count read with ToInteger", "\xD2\xBB", "\xA3\xB1\xC1\xD0", kPlain, "  \xD2\xBB\r\n"},
  };
  // ASSERT rather than EXPECT, because dereferencing an empty MaybeText on the next line would be
  // invalid.
  for (const LayoutCase& c : cases) {
    const MaybeText r = ClassicalLayout(c.input, c.per_column, c.options);
    ASSERT_TRUE(r.has_value()) << c.what;
    EXPECT_EQ(Hex(*r), Hex(c.expected)) << c.what;
  }
}

// Counts of 1073741824 give 2N = 2^31, past the 32-bit range. Counts of 536870912 rows at four
// bytes each give 2^31 bytes, one past the 2147483647 limit.
TEST(ClassicalTest, NoResult) {
  struct Case {
    Text input, per_column;
  } cases[] = {
      {"", "5"},
      {"\xD2\xBB", ""},
      {"\xD2\xBB", "0"},
      {"\xD2\xBB", "abc"},
      {"\xD2\xBB", "-2"},
      {"\xD2\xBB", "-2147483648"},
      {"\xD2\xBB", "1073741824"},  // 2N would overflow 32 bits
      {"\xD2\xBB", "536870912"},   // N rows of four bytes exceed the length limit
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ClassicalLayout(c.input, c.per_column, kPlain).has_value())
        << Hex(c.input) << " per column " << c.per_column;
  }
}

// A fixed seed makes any failing input repeat. Counts run from 1 to 9 and the three flags are
// drawn independently.
TEST(ClassicalTest, MatchesTheStepByStepDefinition) {
  test::ForEachKernel([](std::string_view kernel) {
    SCOPED_TRACE(kernel);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> count(1, 9), flag(0, 1);
    // std::stoi is enough here, because per_column always comes from std::to_string.
    const auto count_of = [](const Text& t) { return std::stoi(t); };
    for (int i = 0; i < 3000; ++i) {
      const std::string input = test::RandomText(rng, i % 2 ? 80 : 400);
      const Text per_column = std::to_string(count(rng));
      const ClassicalOptions o{.traditional = flag(rng) == 1,
                               .remove_spaces = flag(rng) == 1,
                               .full_width = flag(rng) == 1};
      const MaybeText want = test::ReferenceClassical(input, per_column, o);
      const MaybeText got = ClassicalLayout(input, per_column, o);
      ASSERT_EQ(got.has_value(), want.has_value()) << Hex(input);
      if (want) {
        // Cross-checks the two test implementations, so a disagreement between them is not blamed
        // on the kernel under test.
        ASSERT_EQ(Hex(test::DirectClassical(input, count_of(per_column), o)), Hex(*want));
      }
      if (got) {
        ASSERT_EQ(test::FirstDifference(*got, *want), "")
            << "input " << Hex(input) << " per column " << per_column << " options "
            << o.traditional << o.remove_spaces << o.full_width;
      }
    }
  });
}

// The input grows in whole RandomText pieces until it reaches c.length, so it may exceed that
// length by up to one piece.
TEST(ClassicalTest, LargeTextsAcrossBlocksAndLongColumns) {
  // Short columns fill many blocks of columns; very long ones (two of them more than a megabyte)
  // take the other path. Odd lengths (a tab shifts the cells) and a last column that is full,
  // partial or empty all occur.
  struct Case {
    std::int32_t per_column;
    std::size_t length;
  } cases[] = {{5, 700000},       {5, 700001},     {1000, 1500000},  {37, 300000},
               {70000, 300001},   {70000, 280000}, {200000, 100000}, {1, 200000},
               {300000, 1300001}, {600000, 100000}};
  test::ForEachKernel([&](std::string_view kernel) {
    SCOPED_TRACE(kernel);
    std::mt19937 rng(5);
    for (const Case& c : cases) {
      Text input = test::RandomText(rng, 0);
      while (input.size() < c.length) input += test::RandomText(rng, 400);
      for (bool traditional : {false, true}) {
        // Two option sets per case: all three flags off except full width, then traditional and
        // space removal with half width.
        const ClassicalOptions o{
            .traditional = traditional, .remove_spaces = traditional, .full_width = !traditional};
        const MaybeText got = ClassicalLayout(input, std::to_string(c.per_column), o);
        ASSERT_TRUE(got);
        EXPECT_EQ(test::FirstDifference(*got, test::DirectClassical(input, c.per_column, o)), "")
            << "per column " << c.per_column << ", length " << c.length;
      }
    }
  });
}

// Worked numbers: 60 two-byte characters in columns of 7 need 9 columns, which hold 63 cells. The
// last three cells are blanks of two spaces, which is what the expected text appends.
TEST(ClassicalTest, ReadingTheColumnsGivesTheTextBack) {
  // 60 characters in columns of 7: right to left, top to bottom, then the blanks.
  Text input;
  // The lead runs 0xB0 to 0xD7 and the trail 0xA1 to 0xDC, so every cell is one two-byte character
  // and the column count is row width / 2.
  for (int i = 0; i < 60; ++i)
    input += Text{static_cast<char>(0xB0 + i % 40), static_cast<char>(0xA1 + i)};
  const MaybeText r = ClassicalLayout(input, "7", kPlain);
  ASSERT_TRUE(r);
  // The result ends in CR LF, yet the test expects exactly seven pieces after the split.
  const TextList rows = SplitText(*r, "\r\n");
  ASSERT_EQ(rows.size(), 7u);
  Text read;
  const std::size_t columns = rows[0].size() / 2;
  // Counts an unsigned index down from columns - 1 to 0, reading the columns right to left.
  for (std::size_t c = columns; c-- > 0;) {
    for (const Text& row : rows) read += row.substr(2 * c, 2);
  }
  EXPECT_EQ(Hex(read), Hex(input + Text(2 * (7 * columns - 60), ' ')));
}

// ---- The layout options -------------------------------------------------------------------

// GBK bytes of the characters these cases use.
#define YI "\xD2\xBB"    // 一
#define ER "\xB6\xFE"    // 二
#define SAN "\xC8\xFD"   // 三
#define SI "\xCB\xC4"    // 四
#define WU "\xCE\xE5"    // 五
#define LIU "\xC1\xF9"   // 六
#define QI "\xC6\xDF"    // 七
#define IDEO "\xA1\xA1"  // ideographic space

// Builds options inline inside aggregate initializers: start from kPlain and apply a setter.
template <class Set>
ClassicalOptions With(Set set) {
  ClassicalOptions o = kPlain;
  set(o);
  return o;
}

// Each case also runs through ReferenceClassical. value_or turns a missing reference result into a
// visible mismatch instead of undefined behaviour.
TEST(ClassicalTest, LayoutOptions) {
  const auto blanks = [](ClassicalOptions& o) { o.full_width_blanks = true; };
  const auto vertical = [](ClassicalOptions& o) { o.vertical_punctuation = true; };
  const auto lines = [](ClassicalOptions& o) { o.line_columns = true; };
  // The chat preset turns on four options together. With height_from_lines the empty count is
  // allowed, because the height comes from the longest line.
  const auto chat = [](ClassicalOptions& o) {
    o.full_width_blanks = o.vertical_punctuation = o.line_columns = o.height_from_lines = true;
  };
  // Two five-character lines give five rows. The first line is the right column, so row one holds
  // the second line's first character and then the first line's.
  const LayoutCase cases[] = {
      {"a poem for a chat: one column a line, the first at the right",
       "\xB4\xB2\xC7\xB0\xC3\xF7\xD4\xC2\xB9\xE2\r\n\xD2\xC9\xCA\xC7\xB5\xD8\xC9\xCF\xCB\xAA", "",
       With(chat),
       "\xD2\xC9\xB4\xB2\r\n\xCA\xC7\xC7\xB0\r\n\xB5\xD8\xC3\xF7\r\n\xC9\xCF\xD4\xC2\r\n"
       "\xCB\xAA\xB9\xE2\r\n"},
      {"vertical brackets, the empty column at the left", "\xA1\xB6\xC2\xDB\xD3\xEF\xA1\xB7", "4",
       With(vertical), "  \xA6\xE6\r\n  \xC2\xDB\r\n  \xD3\xEF\r\n  \xA6\xE7\r\n"},
      {"... and its blanks full width", "\xA1\xB6\xC2\xDB\xD3\xEF\xA1\xB7", "4",
       With([](ClassicalOptions& o) { o.vertical_punctuation = o.full_width_blanks = true; }),
       IDEO "\xA6\xE6\r\n" IDEO "\xC2\xDB\r\n" IDEO "\xD3\xEF\r\n" IDEO "\xA6\xE7\r\n"},
      {"full-width blanks in the joined layout", YI ER SAN SI WU LIU QI, "3", With(blanks),
       QI SI YI "\r\n" IDEO WU ER "\r\n" IDEO LIU SAN "\r\n"},
      {"quotation marks after the traditional table, then vertical", "\xA1\xB0\xD5\xE2\xA1\xB1",
       "3", With([](ClassicalOptions& o) { o.traditional = o.vertical_punctuation = true; }),
       "  \xA6\xEA\r\n  \xDF\x40\r\n  \xA6\xEB\r\n"},
      {"ASCII brackets through full width", "(a)", "3", With(vertical),
       "  \xA6\xE0\r\n  \xA3\xE1\r\n  \xA6\xE1\r\n"},
      {"vertical forms stay under half width; the letter does not", "(a)", "3",
       With([](ClassicalOptions& o) { o.vertical_punctuation = true, o.full_width = false; }),
       "  \xA6\xE0\r\n  a\r\n  \xA6\xE1\r\n"},
      {"line columns: an empty line is a blank column", YI "\r\n\r\n" ER, "1", With(lines),
       ER "  " YI "\r\n"},
      {"line columns: a long line goes on in the next column", YI ER SAN "\r\n" SI, "2",
       With(lines), SI SAN YI "\r\n    " ER "\r\n"},
      {"line columns: no extra column for a full one", YI ER "\r\n" SAN SI "\r\n", "2", With(lines),
       SAN YI "\r\n" SI ER "\r\n"},
      {"height from the longest line; an odd line keeps its one-byte cell", YI "\t\r\n" ER SAN, "",
       With([](ClassicalOptions& o) { o.line_columns = o.height_from_lines = true; }),
       ER YI "\r\n" SAN "\t\r\n"},
      {"only a line break: one blank column one row high", "\r\n", "",
       With([](ClassicalOptions& o) { o.line_columns = o.height_from_lines = true; }), "  \r\n"},
      {"left to right", YI ER SAN SI WU LIU QI, "3",
       With([](ClassicalOptions& o) { o.left_to_right = true; }),
       YI SI QI "\r\n" ER WU "  \r\n" SAN LIU "  \r\n"},
      {"a separator between columns, never at the ends", YI ER SAN SI WU LIU QI, "3",
       With([](ClassicalOptions& o) { o.separator = "|"; }),
       QI "|" SI "|" YI "\r\n  |" WU "|" ER "\r\n  |" LIU "|" SAN "\r\n"},
      {"a separator and left to right", YI ER SAN, "2",
       With([](ClassicalOptions& o) { o.separator = "\xA3\xFC", o.left_to_right = true; }),
       YI "\xA3\xFC" SAN "\r\n" ER "\xA3\xFC  \r\n"},
      {"half width with full-width blanks: the blanks stay, the text's spaces do not", "ab c", "2",
       With([](ClassicalOptions& o) { o.full_width_blanks = true, o.full_width = false; }),
       IDEO " a\r\n" IDEO "cb\r\n"},
      {"half width keeps a separator of full-width forms", "ab", "1",
       With([](ClassicalOptions& o) { o.separator = "\xA3\xFC", o.full_width = false; }),
       "  \xA3\xFC"
       "b\xA3\xFC"
       "a\r\n"},
      {"remove spaces before the line columns", "a b\r\n c", "5",
       With([](ClassicalOptions& o) { o.line_columns = o.remove_spaces = true; }),
       "\xA3\xE3\xA3\xE1\r\n  \xA3\xE2\r\n    \r\n    \r\n    \r\n"},
  };
  for (const LayoutCase& c : cases) {
    const MaybeText r = ClassicalLayout(c.input, c.per_column, c.options);
    ASSERT_TRUE(r.has_value()) << c.what;
    EXPECT_EQ(Hex(*r), Hex(c.expected)) << c.what;
    const MaybeText want = test::ReferenceClassical(c.input, c.per_column, c.options);
    EXPECT_EQ(Hex(*r), Hex(want.value_or("(none)"))) << c.what << " (the reference)";
  }
}

// Each refusal must be reached without a result: an empty input whose height comes from its lines,
// and counts of 0 and -1 under line columns.
TEST(ClassicalTest, LayoutOptionsNoResult) {
  const auto lines = [](ClassicalOptions& o) { o.line_columns = true; };
  EXPECT_FALSE(ClassicalLayout(
      "", "", With([](ClassicalOptions& o) { o.line_columns = o.height_from_lines = true; })));
  EXPECT_FALSE(ClassicalLayout(YI, "0", With(lines)));
  EXPECT_FALSE(ClassicalLayout(YI, "-1", With(lines)));
  // 2^30 rows of one blank column (4 bytes each) and 2^20 lines of one-row columns with a
  // 2 KiB separator: both over the length limit, refused before anything is allocated.
  EXPECT_FALSE(ClassicalLayout(YI, "1073741824", With(lines)));
  Text many;
  for (int i = 0; i < (1 << 20); ++i) many += "\r\n";
  EXPECT_FALSE(ClassicalLayout(many, "1", With([](ClassicalOptions& o) {
                                 o.line_columns = true, o.separator = Text(2048, '-');
                               })));
}

// Separators cover empty, one ASCII byte, one full-width character, and a mix of ASCII and
// ideographic space.
TEST(ClassicalTest, LayoutOptionsMatchTheStepByStepDefinition) {
  test::ForEachKernel([](std::string_view kernel) {
    SCOPED_TRACE(kernel);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> count(1, 6), choice(0, 3);
    const Text separators[] = {"", "|", "\xA3\xFC", "<\xA1\xA1>"};
    for (int i = 0; i < 4000; ++i) {
      const std::string input = test::RandomLayoutText(rng, i % 2 ? 40 : 300);
      ClassicalOptions o = test::RandomClassicalOptions(rng);
      o.separator = separators[choice(rng)];
      const Text per_column = std::to_string(count(rng));
      const MaybeText want = test::ReferenceClassical(input, per_column, o);
      const MaybeText got = ClassicalLayout(input, per_column, o);
      ASSERT_EQ(got.has_value(), want.has_value()) << Hex(input);
      if (got) {
        ASSERT_EQ(test::FirstDifference(*got, *want), "")
            << "input " << Hex(input) << " per column " << per_column << " options "
            << o.traditional << o.remove_spaces << o.full_width << o.full_width_blanks
            << o.vertical_punctuation << o.line_columns << o.height_from_lines << o.left_to_right
            << " separator " << Hex(o.separator);
      }
    }
  });
}

// Spaces are never removed, and both text and blanks are full width, so no ASCII space may appear
// in any row.
TEST(ClassicalTest, LayoutOptionLaws) {
  std::mt19937 rng(12);
  std::uniform_int_distribution<int> count(1, 8), flag(0, 1);
  for (int i = 0; i < 2000; ++i) {
    // Whole characters and line breaks only: every cell is one character.
    static const char* const kPieces[] = {
        "\xD6\xD0", "\xB9\xFA", "\xC0\xEF", "\xA1\xB0", "\xA1\xB1", "\xA1\xB6",
        "\xA1\xAA", "\xA1\xAB", "\xA3\xDF", "\xA3\xA8", "(",        "}",
        "~",        "a",        " ",        "\r\n",
    };
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    std::string input;
    // Between 3 and 192 pieces, so the input is never empty.
    for (int k = count(rng) * count(rng) * 3; k > 0; --k) input += kPieces[piece(rng)];
    ClassicalOptions o{.traditional = flag(rng) == 1, .remove_spaces = false, .full_width = true};
    o.full_width_blanks = true;
    o.vertical_punctuation = flag(rng) == 1;
    o.line_columns = flag(rng) == 1;
    o.left_to_right = flag(rng) == 1;
    const std::int32_t n = count(rng);
    const MaybeText r = ClassicalLayout(input, std::to_string(n), o);
    if (input.empty()) continue;
    ASSERT_TRUE(r);
    // Every row the same number of characters, and no ASCII space anywhere.
    const TextList rows = SplitText(*r, "\r\n");
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(n));
    for (const Text& row : rows) {
      EXPECT_EQ(row.size(), rows[0].size()) << Hex(input);
      EXPECT_EQ(row.find(' '), Text::npos) << Hex(input);
    }
    // Reading columns back into lines only holds when each line starts its own column.
    if (!o.line_columns) continue;
    // Reading the columns in order, dropping the blanks, gives the lines back.
    const std::size_t columns = rows[0].size() / 2;
    TextList read;
    for (std::size_t k = 0; k < columns; ++k) {
      const std::size_t c = o.left_to_right ? k : columns - 1 - k;
      Text column;
      for (const Text& row : rows) column += row.substr(2 * c, 2);
      // A blank cell and a full-width space in the text are the same bytes, so trailing ones are
      // trimmed on both sides before comparing.
      while (column.size() >= 2 && column.compare(column.size() - 2, 2, IDEO) == 0)
        column.resize(column.size() - 2);
      read.push_back(column);
    }
    Text joined, want;
    for (const Text& c : read) joined += c + "|";
    for (const Text& line : SplitText(input, "\r\n")) {
      // Applies the conversions in the layout's order: the traditional table, then full width,
      // then vertical forms.
      Text w = o.traditional ? ToTraditional(line) : line;
      w = ToFullWidth(w);
      if (o.vertical_punctuation) w = ToVerticalPunctuation(w);
      // The `at == 0` arm makes an empty line still yield one empty piece, matching its blank
      // column. The break stops the loop from repeating it.
      for (std::size_t at = 0; at < w.size() || at == 0; at += 2 * n) {
        // Every cell is two bytes here, so 2n bytes is one column of n characters.
        Text piece = w.substr(at, 2 * n);
        // Spaces at a column's end read as blanks: drop them on both sides.
        while (piece.size() >= 2 && piece.compare(piece.size() - 2, 2, IDEO) == 0)
          piece.resize(piece.size() - 2);
        want += piece + "|";
        if (w.empty()) break;
      }
    }
    EXPECT_EQ(Hex(joined), Hex(want)) << Hex(input);
  }
}

TEST(ClassicalTest, LargeTextsWithLayoutOptions) {
  // Across many blocks of columns, and columns too long for a block, against the definition.
  std::mt19937 rng(13);
  Text many_lines, few_lines;
  while (many_lines.size() < 200000) many_lines += test::RandomLayoutText(rng, 300);
  // Three lines, each over 100000 bytes, so line columns with counts of 70000 or 200000 produce
  // columns longer than a block.
  for (int i = 0; i < 3; ++i) few_lines += test::RandomText(rng, 0) + Text(100000, 'x') + "\r\n";
  struct Case {
    std::int32_t per_column;
    bool lines;
    const Text& input;
  } cases[] = {{3, false, many_lines},     {3, true, many_lines},    {1000, true, many_lines},
               {70000, false, many_lines}, {70000, true, few_lines}, {200000, false, many_lines},
               {200000, true, few_lines}};
  test::ForEachKernel([&](std::string_view kernel) {
    SCOPED_TRACE(kernel);
    // Right to left with a one-byte separator, then left to right with separators of a few
    // bytes and longer than a store.
    for (std::size_t i = 0; i < 2 * std::size(cases); ++i) {
      const Case& c = cases[i % std::size(cases)];
      const bool second = i >= std::size(cases);
      ClassicalOptions o = kPlain;
      o.full_width_blanks = o.vertical_punctuation = true;
      o.left_to_right = second;
      o.line_columns = c.lines;
      // The first pass uses "|". The second alternates by parity of i between a four-byte
      // separator and a seven-byte one.
      o.separator = !second ? "|" : i % 2 ? "<\xA1\xA1>" : "1234567";
      // Half width is exercised only by the 1000-per-column case.
      o.full_width = c.per_column != 1000;
      const MaybeText got = ClassicalLayout(c.input, std::to_string(c.per_column), o);
      ASSERT_TRUE(got);
      EXPECT_EQ(test::FirstDifference(*got, test::DirectClassical(c.input, c.per_column, o)), "")
          << "per column " << c.per_column << ", lines " << c.lines;
    }
  });
}

TEST(ClassicalTest, VerticalFormsOfEveryPair) {
  // Every two-byte character next to every other lead, at both parities of the input and of the
  // cells (after a one-byte ASCII character, after a tab), without and with traditional: the
  // kernels find the vertical forms by shuffles or look-ups, and must miss none and invent none,
  // a lead byte that is some character's trail among them.
  Text pairs;
  // Leads 0x81 to 0xFE and trails 0x40 to 0xFE give 126 × 191 pairs. Each is written as lead,
  // trail, trail, lead, so 96264 bytes in all.
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      pairs += static_cast<char>(lead);
      pairs += static_cast<char>(trail);
      pairs += static_cast<char>(trail);  // a trail byte as the next character's lead
      pairs += static_cast<char>(lead);
    }
  }
  test::ForEachKernel([&](std::string_view kernel) {
    SCOPED_TRACE(kernel);
    // A one-byte prefix shifts every following character to the other byte parity. A tab, as a
    // cell of its own, shifts the cell boundaries as well.
    for (const char* prefix : {"", "a", "\t"}) {
      for (bool traditional : {false, true}) {
        ClassicalOptions o = kPlain;
        o.vertical_punctuation = true;
        o.traditional = traditional;
        const Text input = prefix + pairs;
        const MaybeText got = ClassicalLayout(input, "7", o);
        ASSERT_TRUE(got);
        EXPECT_EQ(test::FirstDifference(*got, test::DirectClassical(input, 7, o)), "")
            << "after " << Hex(prefix) << (traditional ? ", traditional" : "");
      }
    }
  });
}

}  // namespace
}  // namespace quillora
