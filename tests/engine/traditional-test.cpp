/*
 * Tests the CP936 simplified-to-traditional conversion in four ways: single pairs with known
 * results, walks over byte runs that include broken pairs, a whole quoted sentence, and a sweep of
 * every lead and trail byte. The sweep reads TraditionalTable through TraditionalIndex and checks
 * that ToTraditional agrees with each entry. It uses glibc's iconv through IsCp936Character to
 * confirm that every source and result is one CP936 character. It also compares fixed counts of
 * how many pairs convert, and which byte areas they come from and go to.
 */
#include "quillora/traditional.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include "support/bytes.h"

namespace quillora {
namespace {

using test::Hex;

// Each int is narrowed to char, so bytes from 0x80 to 0xFF land in a signed or unsigned char as
// the platform defines.
Text Pair(int lead, int trail) { return Text{static_cast<char>(lead), static_cast<char>(trail)}; }

// Whether two bytes are one character of code page 936 (glibc's CP936).
bool IsCp936Character(const Text& pair) {
  // The converter is opened on the first call and then reused by every later call.
  static iconv_t cd = iconv_open("UTF-32LE", "CP936");
  char out[16];
  char* src = const_cast<char*>(pair.data());
  char* dst = out;
  std::size_t left = pair.size(), room = sizeof out;
  // This resets the shift state, so nothing from an earlier pair carries into this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // A pass needs all input consumed and exactly 4 output bytes, which is one UTF-32 unit. Two
  // ASCII bytes such as "ab" decode to two units and fill all 16 bytes, so the function returns
  // false for them.
  return iconv(cd, &src, &left, &dst, &room) != static_cast<std::size_t>(-1) && left == 0 &&
         room == sizeof out - 4;
}

TEST(TraditionalTest, TellingRows) {
  struct Case {
    const char* name;
    Text from, to;
  } cases[] = {
      {"国", "\xB9\xFA", "\x87\xF8"},
      {"汉", "\xBA\xBA", "\x9D\x68"},
      {"这", "\xD5\xE2", "\xDF\x40"},
      {"个", "\xB8\xF6", "\x82\x80"},
      {"体", "\xCC\xE5", "\xF3\x77"},
      {"发", "\xB7\xA2", "\xB0\x6C"},
      {"后", "\xBA\xF3", "\xE1\xE1"},
      {"里", "\xC0\xEF", "\xD1\x65"},
      {"干", "\xB8\xC9", "\xC7\xAC"},
      {"台", "\xCC\xA8", "\xC5\x5F"},
      {"才", "\xB2\xC5", "\xC0\x75"},
      {"于", "\xD3\xDA", "\xEC\xB6"},
      {"着", "\xD7\xC5", "\xD6\xF8"},
      {"沉", "\xB3\xC1", "\xC9\xF2"},
      {"钟", "\xD6\xD3", "\xE6\x52"},
      {"面", "\xC3\xE6", "\xC3\xE6"},
      {"只", "\xD6\xBB", "\xD6\xBB"},
      {"系", "\xCF\xB5", "\xCF\xB5"},
      {"表", "\xB1\xED", "\xB1\xED"},
      {"‘", "\xA1\xAE", "\xA1\xB8"},
      {"’", "\xA1\xAF", "\xA1\xB9"},
      {"“", "\xA1\xB0", "\xA1\xBA"},
      {"”", "\xA1\xB1", "\xA1\xBB"},
      // Three results reached from two sources each.
      {"余", "\xD3\xE0", "\xF0\x4E"},
      {"馀", "\xE2\xC5", "\xF0\x4E"},
      {"咨", "\xD7\xC9", "\xD6\x4A"},
      {"谘", "\xDA\xD1", "\xD6\x4A"},
      {"鲇", "\xF6\xD3", "\xF6\x54"},
      {"鲶", "\xF6\xF3", "\xF6\x54"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(ToTraditional(c.from)), Hex(c.to)) << c.name;
}

// The expected outputs show that a pair is converted only when its trail byte is in range.
// Otherwise the lead byte is copied and the walk resumes at the next byte.
TEST(TraditionalTest, Walk) {
  struct Case {
    Text input, expected;
  } cases[] = {
      {"", ""},
      {"\xA3\xE1\xA3\xE2\xA3\xE3\xA3\xB1\xA3\xB2\xA3\xB3",
       "\xA3\xE1\xA3\xE2\xA3\xE3\xA3\xB1\xA3\xB2\xA3\xB3"},
      {"abc 123\r\n", "abc 123\r\n"},
      {"\xD6\xD0\xB9\xFA\xBA\xBA\xD7\xD6", "\xD6\xD0\x87\xF8\x9D\x68\xD7\xD6"},  // 中国汉字
      {"\xBB\xCA\xBA\xF3", "\xBB\xCA\xE1\xE1"},  // 皇后 too: no context
      {"\xB9\xFA\xB9", "\x87\xF8\xB9"},          // a dangling lead byte stays
      {"\x80\xB9\xFA", "\x80\xB9\xFA"},          // 80 takes B9; FA then dangles
      {"\xFF\xB9\xFA", "\xFF\xB9\xFA"},
      {"\xB9\x0D\xB9\xFA", "\xB9\x0D\x87\xF8"},  // a trail below 40 leaves the pair, walk goes on
      {"\xB9\x7F\xB9\xFF", "\xB9\x7F\xB9\xFF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Hex(ToTraditional(c.input)), Hex(c.expected)) << Hex(c.input);
}

TEST(TraditionalTest, QuotedSentence) {
  // 后来他说：“这里的面很好吃。” → 後來他說：『這裡的面很好吃。』
  const Text in =
      "\xBA\xF3\xC0\xB4\xCB\xFB\xCB\xB5\xA3\xBA\xA1\xB0\xD5\xE2\xC0\xEF\xB5\xC4\xC3\xE6"
      "\xBA\xDC\xBA\xC3\xB3\xD4\xA1\xA3\xA1\xB1";
  const Text out =
      "\xE1\xE1\x81\xED\xCB\xFB\xD5\x66\xA3\xBA\xA1\xBA\xDF\x40\xD1\x65\xB5\xC4\xC3\xE6"
      "\xBA\xDC\xBA\xC3\xB3\xD4\xA1\xA3\xA1\xBB";
  EXPECT_EQ(Hex(ToTraditional(in)), Hex(out));
}

// The laws of the whole table, and its counts. They are this table's own: it is generated from
// today's OpenCC dictionary and Han database, and converts 29 pairs more than the original's 2,516.
TEST(TraditionalTest, TableLaws) {
  int converting = 0, identities = 0;
  int from_gb2312 = 0, from_extension = 0, from_a1 = 0, to_gb2312 = 0, to_extension = 0, to_a1 = 0;
  // The checks run in order. A lead of A1 comes first. Next is a lead from B0 to F7 with a trail
  // of A1 or more. Then come the remaining extension leads. Any pair in none of these is a
  // failure.
  const auto area = [](int lead, int trail, int& gb2312, int& extension, int& a1) {
    if (lead == 0xA1) {
      ++a1;
    } else if (lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1) {
      ++gb2312;
    } else if ((lead >= 0x81 && lead <= 0xA0) || (lead >= 0xAA && trail < 0xA1)) {
      ++extension;
    } else {
      ADD_FAILURE() << "outside the expected areas: " << Hex(Pair(lead, trail));
    }
  };
  const TraditionalTableType& table = TraditionalTable();
  for (int lead = 0; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      const Text from = Pair(lead, trail);
      const std::uint16_t entry = table[TraditionalIndex(static_cast<unsigned char>(lead),
                                                         static_cast<unsigned char>(trail))];
      // Entries keep the result's lead byte in the low 8 bits and its trail byte in the high 8.
      // For example, 0xF887 gives lead 0x87 and trail 0xF8.
      const Text to = Pair(entry & 0xFF, entry >> 8);
      // The function is compared with the table only for leads of 0x80 and above.
      if (lead >= 0x80) {
        ASSERT_EQ(Hex(ToTraditional(from)), Hex(to));
      }
      // An unchanged pair counts as an identity only when HasTraditionalEntry places it in the
      // code page's range. That is why identities plus converting pairs come to 23,940, which is
      // 126 × 190.
      if (to == from) {
        identities += HasTraditionalEntry(static_cast<unsigned char>(lead),
                                          static_cast<unsigned char>(trail));
        continue;
      }
      ++converting;
      EXPECT_TRUE(
          HasTraditionalEntry(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)))
          << Hex(from) << " converts, outside the code page's range";
      EXPECT_TRUE(IsCp936Character(from)) << "source " << Hex(from) << " is not a character";
      EXPECT_TRUE(IsCp936Character(to)) << Hex(from) << " gives " << Hex(to);
      // Every result must be a fixed point, so converting twice gives the same bytes as converting
      // once.
      EXPECT_EQ(ToTraditional(to), to)
          << Hex(from) << " gives " << Hex(to) << ", which converts again";
      EXPECT_NE(to, "\xA1\xA1") << Hex(from) << " becomes the ideographic space";
      area(lead, trail, from_gb2312, from_extension, from_a1);
      area(static_cast<unsigned char>(to[0]), static_cast<unsigned char>(to[1]), to_gb2312,
           to_extension, to_a1);
    }
  }
  // The source areas sum to this total, 2280 + 261 + 4 = 2545. The result areas do too, 2532 + 9 +
  // 4 = 2545.
  EXPECT_EQ(converting, 2545);
  EXPECT_EQ(identities, 23940 - 2545);  // of the code page's 126 x 190 pairs
  EXPECT_EQ(from_gb2312, 2280);
  EXPECT_EQ(from_extension, 261);
  EXPECT_EQ(from_a1, 4);
  EXPECT_EQ(to_extension, 2532);
  EXPECT_EQ(to_gb2312, 9);
  EXPECT_EQ(to_a1, 4);
  // Unassigned and user-defined codes convert to themselves.
  for (const Text& code :
       {Pair(0xA2, 0xA0), Pair(0xAA, 0xA1), Pair(0xF8, 0xFE), Pair(0xFE, 0xFE)}) {
    EXPECT_EQ(ToTraditional(code), code) << Hex(code);
  }
}

}  // namespace
}  // namespace quillora
