/*
 * Checks SlantedText, which lays a text out as a staircase: one two-byte cell per line, each line
 * indented two bytes further than the one before, with lines joined by CRLF. Line breaks in the
 * input vanish, while ASCII letters and spaces become cells of their own. An empty input, or a
 * result longer than 2^31 - 1 bytes, gives no value. The tests use fixed cases, random comparisons
 * with test::ReferenceSlanted under each kernel, a closed-form length and the full-width blank
 * option.
 */
#include "quillora/slanted.h"

#include <gtest/gtest.h>

#include <random>

#include "support/bytes.h"
#include "support/kernels.h"
#include "support/random-text.h"
#include "support/reference.h"

namespace quillora {
namespace {

using test::Hex;

TEST(SlantedTest, EmptyInputHasNoResult) { EXPECT_FALSE(SlantedText("").has_value()); }

TEST(SlantedTest, Staircases) {
  // A tab is not widened, so it pairs with the next lead byte as one cell. The byte left over
  // dangles and is dropped.
  struct Case {
    Text input, expected;
  } cases[] = {
      {"ab\xD6\xD0", "\xA3\xE1\r\n  \xA3\xE2\r\n    \xD6\xD0"},  // the worked example
      {"\xD6\xD0", "\xD6\xD0"},
      {"\xD6\xD0\xCE\xC4", "\xD6\xD0\r\n  \xCE\xC4"},
      {"\xD6\xD0\r\n\xCE\xC4", "\xD6\xD0\r\n  \xCE\xC4"},  // line breaks vanish
      {"\r\n", ""},                                        // a result, and it is empty
      {"\r\n\r\n", ""},
      {"a ", "\xA3\xE1\r\n  \xA1\xA1"},  // a space is a step like any other
      {"\t\xD6\xD0", "\t\xD6"},          // the tab shifts the pairing
      {"\xD6\xD0\xB0", "\xD6\xD0"},      // a dangling lead byte is dropped
  };
  for (const Case& c : cases) {
    const MaybeText r = SlantedText(c.input);
    ASSERT_TRUE(r.has_value()) << Hex(c.input);
    EXPECT_EQ(Hex(*r), Hex(c.expected)) << "input " << Hex(c.input);
  }
}

TEST(SlantedTest, MatchesTheStepByStepDefinition) {
  test::ForEachKernel([](std::string_view kernel) {
    SCOPED_TRACE(kernel);
    std::mt19937 rng(2);
    for (int i = 0; i < 1000; ++i) {
      const std::string input = test::RandomText(rng, i % 2 ? 60 : 400);
      const MaybeText want = test::ReferenceSlanted(input);
      const MaybeText got = SlantedText(input);
      // Both sides must agree on whether a result exists before their bytes are compared.
      ASSERT_EQ(got.has_value(), want.has_value()) << Hex(input);
      if (got) {
        ASSERT_EQ(test::FirstDifference(*got, *want), "") << "input " << Hex(input);
      }
    }
  });
}

// With n cells, line k (counting from 0) holds 2k indent bytes plus 2, and n - 1 CRLFs join the
// lines. That gives n(n+1) + 2(n-1) = n*n + 3n - 2; for n = 2 it is 8 bytes.
TEST(SlantedTest, LengthFollowsTheClosedForm) {
  for (std::int64_t n : {1, 2, 10, 300}) {
    Text input;
    for (std::int64_t i = 0; i < n; ++i) input += "\xD6\xD0";
    EXPECT_EQ(static_cast<std::int64_t>(SlantedText(input)->size()), n * n + 3 * n - 2);
  }
}

TEST(SlantedTest, RefusesAResultBeyondTheLengthLimit) {
  // 46,339 cells would still fit in 2^31 - 1 bytes; 46,340 ("a" is one cell) do not.
  EXPECT_FALSE(SlantedText(Text(46340, 'a')).has_value());
  // A far larger input is refused as well.
  EXPECT_FALSE(SlantedText(Text(1 << 20, 'a')).has_value());
}

TEST(SlantedTest, FullWidthBlanks) {
  const SlantedOptions o{.full_width_blanks = true};
  EXPECT_EQ(Hex(*SlantedText("ab\xD6\xD0", o)),
            Hex("\xA3\xE1\r\n\xA1\xA1\xA3\xE2\r\n\xA1\xA1\xA1\xA1\xD6\xD0"));
  EXPECT_FALSE(SlantedText("", o).has_value());
  std::mt19937 rng(4);
  for (int i = 0; i < 500; ++i) {
    const std::string input = test::RandomText(rng, 200);
    const MaybeText got = SlantedText(input, o);
    const MaybeText plain = SlantedText(input);
    // With the option set, a result exists exactly when the input is not empty.
    ASSERT_EQ(got.has_value(), !input.empty());
    if (!got) continue;
    ASSERT_EQ(Hex(*got), Hex(*test::ReferenceSlanted(input, o))) << "input " << Hex(input);
    EXPECT_EQ(got->size(), plain->size());  // a step is two bytes either way
  }
}

}  // namespace
}  // namespace quillora
