#include "quillora/grapheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/grapheme-reference.h"

namespace quillora {
namespace {

using test::EncodeUtf8;
using test::Hex;
using test::ReferenceClusters;

// The Unicode Character Database: Debian's unicode-data, or the folder QUILLORA_UNICODE_DIR
// names. A missing file fails the test that needs it.
std::string UnicodeFile(const std::string& name) {
  const char* dir = std::getenv("QUILLORA_UNICODE_DIR");
  return std::string(dir && *dir ? dir : "/usr/share/unicode") + "/" + name;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The byte lengths of the clusters, found with GraphemeLength and with GraphemeSplitter; the two
// must agree, and the splitter must hand out views of the text itself.
std::vector<std::size_t> Clusters(std::string_view s) {
  std::vector<std::size_t> by_length;
  for (std::size_t at = 0; at < s.size(); at += by_length.back()) {
    by_length.push_back(GraphemeLength(s, at));
    if (by_length.back() == 0) {
      ADD_FAILURE() << "empty cluster at " << at << " of " << Hex(s);
      return by_length;
    }
  }
  std::vector<std::size_t> by_splitter;
  GraphemeSplitter splitter(s);
  for (std::string_view cluster; splitter.Next(cluster);) {
    EXPECT_EQ(cluster.data(), s.data() + splitter.Position() - cluster.size()) << Hex(s);
    by_splitter.push_back(cluster.size());
  }
  EXPECT_EQ(by_length, by_splitter) << "GraphemeLength and GraphemeSplitter differ on " << Hex(s);
  return by_length;
}

// Every line of Unicode's own test: "÷ 0020 × 0308 ÷ 000D ÷  # comment", a break at ÷.
TEST(GraphemeTest, UnicodeBreakTest) {
  const std::string path = UnicodeFile("auxiliary/GraphemeBreakTest.txt");
  const std::vector<std::string> lines = ReadLines(path);
  ASSERT_FALSE(lines.empty()) << "cannot read " << path
                              << " (install unicode-data or set QUILLORA_UNICODE_DIR)";
  int cases = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string line = lines[n].substr(0, lines[n].find('#'));
    std::istringstream words(line);
    std::u32string code;
    std::vector<std::size_t> expected;
    std::size_t cluster = 0;
    for (std::string word; words >> word;) {
      if (word == "\xC3\xB7") {  // ÷
        if (cluster) expected.push_back(cluster);
        cluster = 0;
      } else if (word != "\xC3\x97") {  // ×
        code += static_cast<char32_t>(std::stoul(word, nullptr, 16));
        cluster += EncodeUtf8(code.substr(code.size() - 1)).size();
      }
    }
    if (code.empty()) continue;
    ++cases;
    const std::string text = EncodeUtf8(code);
    EXPECT_EQ(Clusters(text), expected) << "line " << n + 1 << ": " << lines[n];
    EXPECT_EQ(ReferenceClusters(text), expected) << "reference, line " << n + 1;
  }
  EXPECT_GT(cases, 0) << path << " has no test lines";
}

// The table against the two data files, code point by code point.
TEST(GraphemeTest, TableMatchesUnicodeData) {
  static const char* const kNames[] = {
      "Other",   "CR",          "LF", "Control", "Extend", "ZWJ", "Regional_Indicator",
      "Prepend", "SpacingMark", "L",  "V",       "T",      "LV",  "LVT"};
  constexpr char32_t kCodePoints = 0x110000;
  std::vector<int> property(kCodePoints, 0);
  std::vector<bool> pictographic(kCodePoints, false);
  const auto read = [](const std::string& path, auto apply) {
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_FALSE(lines.empty()) << "cannot read " << path
                                << " (install unicode-data or set QUILLORA_UNICODE_DIR)";
    for (const std::string& raw : lines) {
      const std::string line = raw.substr(0, raw.find('#'));
      const std::size_t semicolon = line.find(';');
      if (semicolon == std::string::npos) continue;
      const std::size_t dots = line.find("..");
      const char32_t first = std::stoul(line, nullptr, 16);
      const char32_t last =
          dots < semicolon ? std::stoul(line.substr(dots + 2), nullptr, 16) : first;
      std::istringstream rest(line.substr(semicolon + 1));
      std::string value;
      rest >> value;
      for (char32_t c = first; c <= last; ++c) apply(c, value);
    }
  };
  const auto set_property = [&](char32_t c, const std::string& v) {
    const auto it = std::find(std::begin(kNames), std::end(kNames), v);
    ASSERT_NE(it, std::end(kNames)) << v;
    property[c] = static_cast<int>(it - std::begin(kNames));
  };
  const auto set_pictographic = [&](char32_t c, const std::string& v) {
    if (v == "Extended_Pictographic") pictographic[c] = true;
  };
  ASSERT_NO_FATAL_FAILURE(read(UnicodeFile("auxiliary/GraphemeBreakProperty.txt"), set_property));
  ASSERT_NO_FATAL_FAILURE(read(UnicodeFile("emoji/emoji-data.txt"), set_pictographic));
  int wrong = 0;
  for (char32_t c = 0; c < kCodePoints && wrong < 10; ++c) {
    const int got = static_cast<int>(GraphemeBreakOf(c));
    if (got != property[c] || IsExtendedPictographic(c) != pictographic[c]) {
      ++wrong;
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << ": " << kNames[got]
                    << (IsExtendedPictographic(c) ? " pictographic" : "") << ", data says "
                    << kNames[property[c]] << (pictographic[c] ? " pictographic" : "");
    }
  }
  EXPECT_EQ(GraphemeBreakOf(0x110000), GraphemeBreak::kOther);
  EXPECT_FALSE(IsExtendedPictographic(0x7FFFFFFF));
}

// The edges of the fast path between common characters, and the rules it must leave to the walk.
TEST(GraphemeTest, Cases) {
  struct Case {
    const char* name;
    std::u32string text;
    std::vector<std::u32string> clusters;
  } cases[] = {
      {"Chinese with ASCII and punctuation",
       U"中文，ab。“好”",
       {U"中", U"文", U"，", U"a", U"b", U"。", U"“", U"好", U"”"}},
      {"ideograph + combining mark", U"中\u0308文", {U"中\u0308", U"文"}},
      {"ideograph + variation selector", U"中\uFE00a", {U"中\uFE00", U"a"}},
      {"ideograph + ideographic tone mark", U"中\u302A\u302F。", {U"中\u302A\u302F", U"。"}},
      {"ASCII + combining accent", U"e\u0301中", {U"e\u0301", U"中"}},
      {"ASCII + spacing mark", U"a\u0903", {U"a\u0903"}},
      {"full-width + half-width voiced mark", U"Ａ\uFF9E", {U"Ａ\uFF9E"}},
      {"ideograph + ZWJ + ideograph", U"中\u200D文", {U"中\u200D", U"文"}},
      {"heart + VS16", U"❤\uFE0F中", {U"❤\uFE0F", U"中"}},
      {"thumbs up + skin tone", U"👍🏽👍", {U"👍🏽", U"👍"}},
      {"family", U"👨\u200D👩\u200D👧中", {U"👨\u200D👩\u200D👧", U"中"}},
      {"ZWJ sequence with a modifier", U"👩🏽\u200D💻", {U"👩🏽\u200D💻"}},
      {"ZWJ twice", U"👨\u200D\u200D👩", {U"👨\u200D\u200D", U"👩"}},
      {"ZWJ after a non-pictograph", U"a\u200D👍", {U"a\u200D", U"👍"}},
      {"flags in pairs", U"🇨🇳🇨🇳🇨", {U"🇨🇳", U"🇨🇳", U"🇨"}},
      {"flag after a letter", U"a🇨🇳🇨", {U"a", U"🇨🇳", U"🇨"}},
      {"CR LF", U"中\r\n文", {U"中", U"\r\n", U"文"}},
      {"CR alone, LF CR", U"中\r文\n\r", {U"中", U"\r", U"文", U"\n", U"\r"}},
      {"CR CR LF", U"\r\r\n", {U"\r", U"\r\n"}},
      {"controls stand alone", U"\t\u0308a\t", {U"\t", U"\u0308", U"a", U"\t"}},
      {"prepend", U"\u0600中文", {U"\u0600中", U"文"}},
      {"Hangul jamo and syllables",
       U"\u1100\u1161\u11A8가각\u11A8",
       {U"\u1100\u1161\u11A8", U"가", U"각\u11A8"}},
      {"a mark first", U"\u0308中", {U"\u0308", U"中"}},
  };
  for (const Case& c : cases) {
    const std::string text = EncodeUtf8(c.text);
    std::vector<std::size_t> expected;
    for (const std::u32string& cluster : c.clusters) expected.push_back(EncodeUtf8(cluster).size());
    EXPECT_EQ(Clusters(text), expected) << c.name << ": " << Hex(text);
  }
}

// Every code point of the Basic Multilingual Plane, where the fast path's characters are, before
// and after the characters it handles and the ones it must not.
TEST(GraphemeTest, EveryBmpCharacterBesideCommonOnes) {
  const std::u32string neighbours = U"a中。，“\u0308\u200D";
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    for (const char32_t n : neighbours) {
      for (const std::u32string& pair : {std::u32string{n, c}, std::u32string{c, n}}) {
        const std::string text = EncodeUtf8(pair);
        const std::size_t first = test::ReferenceFirstCluster(pair) == 2
                                      ? text.size()
                                      : EncodeUtf8(pair.substr(0, 1)).size();
        ASSERT_EQ(GraphemeLength(text, 0), first) << Hex(text);
      }
    }
  }
}

// Random texts of every property: the walk, the splitter and GraphemeLength from any character
// (taken as a cluster start) agree with the rules read literally.
TEST(GraphemeTest, RandomTextsFollowTheRules) {
  std::mt19937 rng(29);
  for (int round = 0; round < 20000; ++round) {
    const std::string text = test::RandomGraphemeText(rng, 16);
    ASSERT_EQ(Clusters(text), ReferenceClusters(text)) << Hex(text);
    const test::Decoded d = test::DecodeUtf8(text);
    for (std::size_t k = 0; k < d.code.size(); ++k) {
      const std::size_t at = d.offset[k];
      const std::size_t n = test::ReferenceFirstCluster(std::u32string_view(d.code).substr(k));
      ASSERT_EQ(GraphemeLength(text, at), d.offset[k + n] - at)
          << "at " << at << " of " << Hex(text);
    }
  }
}

// Bytes that are not UTF-8 still walk in non-empty steps that cover the text and stay inside it.
TEST(GraphemeTest, OtherBytesStayInside) {
  const std::string texts[] = {
      "\xE4\xB8",  // 中 cut short
      "a\xCC",     // a lead byte at the end
      "\x80\xBF"
      "a\xCC\x88",  // continuation bytes alone, then a + U+0308
      "\xF4\x90\x80\x80"
      "a",                         // past U+10FFFF
      "\xFF\xFE\xFF\xFF\xFF\xF0",  // no lead byte at all
  };
  for (const std::string& text : texts) {
    std::size_t covered = 0;
    for (const std::size_t n : Clusters(text)) covered += n;
    EXPECT_EQ(covered, text.size()) << Hex(text);
  }
  EXPECT_EQ(GraphemeLength("ab", 2), 0u);
}

}  // namespace
}  // namespace quillora
