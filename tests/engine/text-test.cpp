#include "quillora/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "quillora/classical.h"
#include "quillora/decorate.h"
#include "quillora/kernels.h"
#include "quillora/slanted.h"
#include "quillora/traditional.h"
#include "support/bytes.h"
#include "support/kernels.h"
#include "support/random-text.h"
#include "support/reference.h"

namespace quillora {
namespace {

using test::Hex;

TEST(TextTest, EmptyAndLength) {
  EXPECT_TRUE(IsEmpty(Text()));
  EXPECT_TRUE(IsEmpty(""));
  EXPECT_FALSE(IsEmpty(" "));
  EXPECT_EQ(TextLength(""), 0);
  EXPECT_EQ(TextLength("\xD6\xD0"), 2);
}

TEST(TextTest, LeftRightBlank) {
  const Text five = "abcde";
  struct Case {
    std::int32_t n;
    Text left, right;
  } cases[] = {{0, "", ""}, {-3, "", ""}, {2, "ab", "de"}, {5, five, five}, {100, five, five}};
  for (const Case& c : cases) {
    EXPECT_EQ(TextLeft(five, c.n), c.left) << c.n;
    EXPECT_EQ(TextRight(five, c.n), c.right) << c.n;
  }
  EXPECT_EQ(TextLeft("", 4), "");
  EXPECT_EQ(Hex(TextLeft("\xD6\xD0\xCE\xC4", 3)), "D6 D0 CE");  // splits 文
  EXPECT_EQ(BlankText(0), "");
  EXPECT_EQ(BlankText(-1), "");
  EXPECT_EQ(BlankText(4), "    ");
}

TEST(TextTest, Concat) {
  EXPECT_EQ(Concat({"", ""}), "");
  EXPECT_EQ(Concat({"a", "", "bc"}), "abc");
}

TEST(TextTest, SplitText) {
  struct Case {
    Text t, delimiter;
    TextList pieces;
  } cases[] = {
      {"", "\r\n", {}},
      {"abc", "\r\n", {"abc"}},
      {"a\r\nb", "\r\n", {"a", "b"}},
      {"a\r\n", "\r\n", {"a"}},
      {"\r\na", "\r\n", {"", "a"}},
      {"a\r\n\r\nb", "\r\n", {"a", "", "b"}},
      {"\r\n", "\r\n", {""}},
      {"\r\n\r\n", "\r\n", {"", ""}},
      {"a\r\n\r\n", "\r\n", {"a", ""}},
      {"\xB0\r\nA", "\r\n", {"\xB0\r\nA"}},  // B0 takes the CR as its partner
      {"a\r\n\xB0", "\r\n", {"a", "\xB0"}},  // a dangling lead byte stays in the last piece
      {"a\r\nb", "", {"a\r\nb"}},            // no delimiter: the whole text
      {"x--y--", "--", {"x", "y"}},          // other delimiters walk the same way
      {"x\xB0-y-", "-", {"x\xB0-y"}},        // ... and are never found inside a character
      {"a-\xB0", "---", {"a-\xB0"}},
      {"ab\xB0", "\xB0", {"ab"}},  // compared before the walk ends at the lead
  };
  for (const Case& c : cases) {
    const TextList got = SplitText(c.t, c.delimiter);
    std::string want, have;
    for (const Text& p : c.pieces) want += "[" + Hex(p) + "]";
    for (const Text& p : got) have += "[" + Hex(p) + "]";
    EXPECT_EQ(have, want) << "text " << Hex(c.t);
  }
}

struct Transform {
  Text input, expected;
};

void ExpectAll(Text (*op)(TextView), const char* name, std::initializer_list<Transform> cases) {
  for (const Transform& c : cases) {
    EXPECT_EQ(Hex(op(c.input)), Hex(c.expected)) << name << " of " << Hex(c.input);
  }
}

TEST(TextTest, RemoveLineBreaks) {
  ExpectAll(RemoveLineBreaks, "RemoveLineBreaks",
            {{"", ""},
             {"a\rb\nc", "a\rb\nc"},
             {"\r\n\r\n", ""},
             {"\xB0\r\n", "\xB0\r\n"},
             {"a\r\nb\xB0", "ab\xB0"},
             {"\r\r\n\n", "\r\n"},  // one walk, not repeated
             {"\xD6\xD0\r\n\xCE\xC4", "\xD6\xD0\xCE\xC4"}});
}

TEST(TextTest, RemoveAllSpaces) {
  ExpectAll(RemoveAllSpaces, "RemoveAllSpaces",
            {{"a b\xA1\xA1"
              "c",
              "abc"},
             {"a\tb", "a\tb"},
             {"\xA1\xA2", "\xA1\xA2"},
             {"\xB0 ", "\xB0 "},
             {"ab\xB0", "ab"},
             {"\r\n \r\n", "\r\n\r\n"}});
}

TEST(TextTest, ToFullWidth) {
  ExpectAll(ToFullWidth, "ToFullWidth",
            {{"Hi, $5~", "\xA3\xC8\xA3\xE9\xA3\xAC\xA1\xA1\xA3\xA4\xA3\xB5\xA1\xAB"},
             {"\r\n\t\x7F\x01", "\r\n\t\x7F\x01"},
             {"\xB0"
              "A",
              "\xB0"
              "A"},
             {"!}", "\xA3\xA1\xA3\xFD"},
             {"a\xB0", "\xA3\xE1"},
             {"", ""}});
}

TEST(TextTest, ToHalfWidth) {
  ExpectAll(ToHalfWidth, "ToHalfWidth",
            {{"\xA1\xEE\xA1\xEF\xA3\xFE\xA1\xAB\xA1\xA1", "**~~ "},
             {"\xA3\xA0\xA3\xFF\xA1\xA2\xD6\xD0", "\xA3\xA0\xA3\xFF\xA1\xA2\xD6\xD0"},
             {"ab\r\n\xA3", "ab\r\n"},
             {"\xA3\xA4", "$"}});
}

TEST(TextTest, HalfWidthUndoesFullWidthForPrintableAscii) {
  for (int b = 0x20; b <= 0x7E; ++b) {
    const Text t(1, static_cast<char>(b));
    EXPECT_EQ(ToHalfWidth(ToFullWidth(t)), t) << b;
  }
}

TEST(TextTest, ToInteger) {
  struct Case {
    Text t;
    std::int32_t value;
  } cases[] = {
      {"\xA3\xB1\xA3\xB2", 12},          // １２
      {"\xA1\xA1\xA3\xAD\xA3\xB3", -3},  // ideographic space, －, ３
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {" +7", 7},
      {"\t\r\n42", 42},
      {"4294967297", 1},
      {"2147483648", INT32_MIN},
      {"-2147483648", INT32_MIN},
      {"99999999999", 1215752191},       // wraps without a check
      {"\xA3\xB3\xA3\xB0\xC1\xD0", 30},  // ３０列
      {"\xD6\xD0"
       "5",
       0},  // a character ends the number before it starts
      {"5\xD6\xD0", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(ToInteger(c.t), c.value) << Hex(c.t);
}

// ReadInteger's wrap flag against the count read exactly: it wrapped when the digits' value
// passes what 32 bits hold of a number of its sign.
TEST(TextTest, ReadIntegerSaysWhetherTheCountWrapped) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> digits(1, 13), digit(0, 9), sign(0, 2);
  for (int i = 0; i < 5000; ++i) {
    std::string t = sign(rng) == 0 ? "-" : sign(rng) == 0 ? "+" : "";
    const bool negative = !t.empty() && t[0] == '-';
    long double exact = 0;
    for (int k = digits(rng); k > 0; --k) {
      const int d = digit(rng);
      t += static_cast<char>('0' + d);
      exact = exact * 10 + d;
    }
    const IntegerReading r = ReadInteger(t);
    EXPECT_EQ(r.value, ToInteger(t)) << t;
    EXPECT_EQ(r.wrapped, exact > (negative ? 2147483648.0L : 2147483647.0L)) << t;
  }
  EXPECT_FALSE(ReadInteger("-2147483648").wrapped);
  EXPECT_TRUE(ReadInteger("2147483648").wrapped);
  EXPECT_TRUE(
      ReadInteger(
          "\xA3\xB4\xA3\xB2\xA3\xB9\xA3\xB4\xA3\xB9\xA3\xB6\xA3\xB7\xA3\xB2\xA3\xB9\xA3\xB6")
          .wrapped);  // ４２９４９６７２９６, full width
}

// Every generator gives the reason with its missing result, and one message for each.
TEST(TextTest, NoResultSaysWhy) {
  const ClassicalOptions plain{.traditional = false};
  struct Case {
    const char* what;
    MaybeText result;
    NoResult why;
  } cases[] = {
      {"empty staircase", SlantedText(""), NoResult::kEmptyInput},
      {"empty page", ClassicalLayout("", "0", plain), NoResult::kEmptyInput},
      {"count 0", ClassicalLayout("\xD6\xD0", "0", plain), NoResult::kCountNotANumber},
      {"no count", ClassicalLayout("\xD6\xD0", "", plain), NoResult::kCountNotANumber},
      {"count abc", ClassicalLayout("\xD6\xD0", "abc", plain), NoResult::kCountNotANumber},
      {"count -2", ClassicalLayout("\xD6\xD0", "-2", plain), NoResult::kCountBelowOne},
      {"count wraps", ClassicalLayout("\xD6\xD0", "4294967296", plain),
       NoResult::kCountWrapsAround},
      {"line columns, count -1",
       ClassicalLayout("\xD6\xD0", "-1", {.traditional = false, .line_columns = true}),
       NoResult::kCountBelowOne},
      {"too tall a row", ClassicalLayout("\xD6\xD0", "2147483647", plain), NoResult::kTooLarge},
      {"empty marker", DecorateText("\xD6\xD0", ""), NoResult::kEmptyMarker},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.result.has_value()) << c.what;
    EXPECT_EQ(c.result.why(), c.why) << c.what;
    EXPECT_FALSE(NoResultMessage(c.why).empty());
  }
  EXPECT_EQ(NoResultMessage(NoResult::kEmptyInput), "the input is empty");
  // A count is not read where the lines make the columns' height.
  EXPECT_TRUE(
      ClassicalLayout("\xD6\xD0", "-1",
                      {.traditional = false, .line_columns = true, .height_from_lines = true})
          .has_value());
}

TEST(TextTest, TruncateToInteger) {
  struct Case {
    double x;
    std::int32_t value;
  } cases[] = {{7 / 2.0, 3},
               {(1 - 1.0) * 2.0, 0},
               {-0.5, 0},
               {-1.5, -1},
               {2.999, 2},
               {4294967297.0, 1},
               {2147483648.0, INT32_MIN},
               {-2147483649.0, INT32_MAX},
               {1e300, 0}};
  for (const Case& c : cases) EXPECT_EQ(TruncateToInteger(c.x), c.value) << c.x;
}

// Every operation that walks blocks against its one-character-at-a-time definition, with each
// kernel; on a mismatch, the first differing byte.
void ExpectTheDefinitions(const Text& t) {
  using test::FirstDifference;
  EXPECT_EQ(FirstDifference(RemoveLineBreaks(t), test::NaiveRemoveLineBreaks(t)), "")
      << "RemoveLineBreaks of " << Hex(t);
  EXPECT_EQ(FirstDifference(RemoveAllSpaces(t), test::NaiveRemoveAllSpaces(t)), "")
      << "RemoveAllSpaces of " << Hex(t);
  EXPECT_EQ(FirstDifference(ToFullWidth(t), test::NaiveFullWidth(t)), "")
      << "ToFullWidth of " << Hex(t);
  EXPECT_EQ(FirstDifference(ToHalfWidth(t), test::NaiveHalfWidth(t)), "")
      << "ToHalfWidth of " << Hex(t);
  EXPECT_EQ(FirstDifference(ToTraditional(t), test::NaiveTraditional(t)), "")
      << "ToTraditional of " << Hex(t);
  EXPECT_EQ(FirstDifference(ToVerticalPunctuation(t), test::NaiveVertical(t)), "")
      << "ToVerticalPunctuation of " << Hex(t);
  EXPECT_EQ(SplitText(t, "\r\n"), test::NaiveSplit(t, "\r\n")) << Hex(t);
  // The working text of the generators: every step at once, one line at a time too.
  ClassicalOptions all{.traditional = true, .remove_spaces = true, .full_width = true};
  all.vertical_punctuation = true;
  ClassicalOptions lines = all;
  lines.line_columns = true;
  // Vertical forms alone: the kernels with byte shuffles find them without the pair table.
  ClassicalOptions vertical{.traditional = false, .remove_spaces = false, .full_width = true};
  vertical.vertical_punctuation = true;
  for (const ClassicalOptions& o :
       {ClassicalOptions{.traditional = false, .remove_spaces = false, .full_width = true}, all,
        lines, vertical}) {
    EXPECT_EQ(FirstDifference(ClassicalLayout(t + "x", "3", o).value(),
                              test::DirectClassical(t + "x", 3, o)),
              "")
        << "ClassicalLayout of " << Hex(t);
  }
}

TEST(TextTest, FastWalksMatchTheDefinitions) {
  test::ForEachKernel([](std::string_view kernel) {
    SCOPED_TRACE(kernel);
    std::mt19937 rng(6);
    for (int i = 0; i < 300 && !HasFailure(); ++i) {
      ExpectTheDefinitions(test::RandomText(rng, i % 4 ? 300 : 3000));
      ExpectTheDefinitions(test::RandomLayoutText(rng, 400));
    }
  });
}

// Where blocks meet: a lead at byte 63 of a block (its trail the next one's byte 0), a CR at 63
// and its LF at 64, a pair of spaces across, a dangling lead byte at a block's end, each at the
// ends of the first blocks and a byte either side, after Chinese, ASCII or both, and followed by
// nothing, a little or another block and more.
TEST(TextTest, BlockBoundaries) {
  const Text fillers[] = {"\xD6\xD0", "ab",
                          "\xD6\xD0"
                          "a"};
  const Text pieces[] = {"\xB9\xFA", "\r\n",     "\r", "\n",        "\xA1\xA1",
                         "\xB9\r\n", " ",        "\xA3\xAC" /* ， */, "\xA1\xB6" /* 《 */};
  const auto fill = [](const Text& filler, std::size_t n) {
    Text t;
    while (t.size() < n) t += filler;
    return t.substr(0, n);
  };
  test::ForEachKernel([&](std::string_view kernel) {
    SCOPED_TRACE(kernel);
    for (const Text& filler : fillers) {
      for (std::size_t end : {64, 128, 192, 256}) {
        for (std::size_t at = end - 2; at <= end + 1; ++at) {
          for (const Text& piece : pieces) {
            for (std::size_t after : {0, 1, 3, 64, 65, 130, 200}) {
              ExpectTheDefinitions(fill(filler, at) + piece + fill(filler, after));
            }
          }
        }
        // A dangling lead byte as the last byte, about where the blocks stop being taken.
        for (std::size_t n = end; n <= end + 66; ++n)
          ExpectTheDefinitions(fill(filler, n) + "\xB0");
        if (HasFailure()) return;
      }
    }
  });
}

TEST(TextTest, KernelChoice) {
  const std::vector<std::string_view> kernels = AvailableKernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_EQ(kernels.front(), "scalar");  // every processor runs it
  EXPECT_FALSE(UseKernel("neon-but-not-here"));
  const std::string before(KernelName());
  for (std::string_view k : kernels) {
    EXPECT_TRUE(UseKernel(k));
    EXPECT_EQ(KernelName(), k);
  }
  UseKernel(before);
  // QUILLORA_KERNEL is read as it is now; a wrong one is refused in one line.
  const char* set = std::getenv("QUILLORA_KERNEL");
  const std::string saved = set ? set : "";
  setenv("QUILLORA_KERNEL", "bogus", 1);
  EXPECT_EQ(
      KernelEnvironmentError().rfind("QUILLORA_KERNEL=bogus: no such kernel (there are scalar", 0),
      0u);
  setenv("QUILLORA_KERNEL", "scalar", 1);
  EXPECT_EQ(KernelEnvironmentError(), "");
  if (set) {
    setenv("QUILLORA_KERNEL", saved.c_str(), 1);
  } else {
    unsetenv("QUILLORA_KERNEL");
  }
}

// A wrong QUILLORA_KERNEL is the programs' to refuse: the engine says nothing, goes on with the
// best kernel and leaves the process to its own end.
TEST(TextTest, WrongKernelLeavesTheEngineWorking) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a new process, which chooses afresh
  const std::string best(AvailableKernels().back());
  for (const char* wrong : {"bogus", "avx512-but-not-here"}) {
    EXPECT_EXIT(
        {
          setenv("QUILLORA_KERNEL", wrong, 1);
          const bool works = RemoveLineBreaks("a\r\nb") == "ab" && KernelName() == best;
          std::exit(works ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^$");  // nothing on standard error
  }
}

TEST(TextTest, VerticalPunctuation) {
  // The pairs of the table; the marks that stand upright, ASCII and a dangling lead byte stay.
  EXPECT_EQ(Hex(ToVerticalPunctuation("\xA1\xB6\xC2\xDB\xA1\xB7\xA1\xB0\xA1\xB1\xA1\xAA\xA1\xAB"
                                      "\xA3\xDF\xA3\xA8\xA3\xA9")),
            "A6 E6 C2 DB A6 E7 A6 EA A6 EB A6 F2 A6 F5 A6 F4 A6 E0 A6 E1");
  EXPECT_EQ(Hex(ToVerticalPunctuation("\xA3\xAC\xA1\xA3()\xB0\xA1\xB6\xA1")),
            "A3 AC A1 A3 28 29 B0 A1 B6 A1");  // B0 takes A1 as its partner
  test::ForEachKernel([](std::string_view kernel) {
    SCOPED_TRACE(kernel);
    std::mt19937 rng(9);
    for (int i = 0; i < 2000; ++i) {
      const std::string t = test::RandomLayoutText(rng, i % 10 ? 120 : 1200);
      const Text v = ToVerticalPunctuation(t);
      ASSERT_EQ(test::FirstDifference(v, test::NaiveVertical(t)), "") << Hex(t);
      ASSERT_EQ(ToVerticalPunctuation(v), v);  // nothing replaced is left behind
    }
  });
}

// The width forms are found for whole blocks at once: every pair with a lead that has them, at
// every place in a block (shifted a byte at a time), with every kernel.
TEST(TextTest, WidthFormsOfEveryPairInEveryPlace) {
  test::ForEachKernel([](std::string_view kernel) {
    SCOPED_TRACE(kernel);
    for (const char lead : {'\xA1', '\xA3'}) {
      Text pairs;
      for (int trail = 0; trail < 256; ++trail) {
        pairs += lead;
        pairs += static_cast<char>(trail);
      }
      for (std::size_t shift = 0; shift < 64 && !HasFailure(); ++shift) {
        // Followed by more than the blocks leave to the byte loop after them.
        Text t = Text(shift, 'a') + pairs;
        for (int k = 0; k < 100; ++k) t += "\xD6\xD0";
        EXPECT_EQ(test::FirstDifference(ToHalfWidth(t), test::NaiveHalfWidth(t)), "") << shift;
        EXPECT_EQ(test::FirstDifference(ToFullWidth(t), test::NaiveFullWidth(t)), "") << shift;
      }
    }
  });
}

}  // namespace
}  // namespace quillora
