#include "quillora/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "quillora/cp936.h"
#include "quillora/decorate.h"
#include "quillora/grapheme.h"
#include "quillora/traditional.h"
#include "support/bytes.h"
#include "support/random-text.h"

namespace quillora {
namespace {

using test::Hex;

TEST(Utf8Test, CellsAreUserPerceivedCharacters) {
  const ClassicalOptions plain{.traditional = false, .remove_spaces = false, .full_width = true};
  ClassicalOptions chat = plain;
  chat.full_width_blanks = chat.vertical_punctuation = chat.line_columns = chat.height_from_lines =
      true;
  struct Case {
    const char* what;
    Utf8Outcome got;
    std::string expected;
  } cases[] = {
      {"emoji with a variation selector and a skin tone, one step each",
       SlantedTextUtf8("我❤️你👍🏽", {}), "我\n  ❤️\n    你\n      👍🏽"},
      {"ASCII widened around an emoji", SlantedTextUtf8("a😀b", {}), "ａ\n  😀\n    ｂ"},
      {"the euro sign is a cell of its own", ClassicalLayoutUtf8("€中文字", "2", plain),
       "  文€\n  字中\n"},
      {"a tab and a lone CR are cells", SlantedTextUtf8("\t中\r文", {}),
       "\t\n  中\n    \r\n      文"},
      {"flags, a family, Korean, a character beyond the BMP",
       SlantedTextUtf8("🇨🇳👨‍👩‍👧한𠮷", {}),
       "🇨🇳\n  👨‍👩‍👧\n    한\n      𠮷"},
      {"a combining accent stays on its letter, which is not widened",
       SlantedTextUtf8("e\u0301中", {}), "e\u0301\n  中"},
      {"LF and CR LF are line breaks", SlantedTextUtf8("中\n文\r\n字", {}), "中\n  文\n    字"},
      {"decoration: every character a cell, ASCII too", DecorateTextUtf8("ab👍\n中", "↑"),
       "↑a↑b↑👍↑\n↑中↑\n"},
      {"a marker of any characters", DecorateTextUtf8("中文", "🌸 "), "🌸 中🌸 文🌸 \n"},
      {"traditional characters, the rest kept", ToTraditionalUtf8("后来👍“这”"), "後來👍『這』"},
      {"a poem for a chat", ClassicalLayoutUtf8("床前明月光\n疑是地上霜", "", chat),
       "疑床\n是前\n地明\n上月\n霜光\n"},
      {"vertical brackets around an emoji, a separator of any characters",
       ClassicalLayoutUtf8("《论语》😀", "5",
                           [] {
                             ClassicalOptions o{
                                 .traditional = false, .remove_spaces = false, .full_width = true};
                             o.vertical_punctuation = true;
                             o.separator = "🌸";
                             return o;
                           }()),
       "  🌸︽\n  🌸论\n  🌸语\n  🌸︾\n  🌸😀\n"},
      {"the count read from full-width digits", ClassicalLayoutUtf8("一二", "２列", plain),
       "  一\n  二\n"},
      {"CR LF as the line end", SlantedTextUtf8("中文", {}, "\r\n"), "中\r\n  文"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.got.status, Utf8Cells::Status::kOk) << c.what;
    ASSERT_TRUE(c.got.has_result) << c.what;
    EXPECT_EQ(c.got.text, c.expected) << c.what;
  }
}

// The conversion changes characters and keeps every other byte: each line end as it came, a
// final one or none, a byte-order mark.
TEST(Utf8Test, TraditionalKeepsLineEnds) {
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {"好\r\n后", "好\r\n後"},
      {"好\n后\n", "好\n後\n"},
      {"后\r来", "後\r來"},
      {"后\n\r\n\r\r\n", "後\n\r\n\r\r\n"},
      {"\n", "\n"},
      {"\r", "\r"},
      {"\xEF\xBB\xBF后", "\xEF\xBB\xBF後"},
      {"后\r\n\n👍\r", "後\r\n\n👍\r"},
  };
  for (const Case& c : cases) {
    const Utf8Outcome r = ToTraditionalUtf8(c.input);
    ASSERT_TRUE(r.has_result) << Hex(c.input);
    EXPECT_EQ(Hex(r.text), Hex(c.expected)) << Hex(c.input);
  }

  // Any text: cluster by cluster, a character with a two-byte CP936 code becomes its traditional
  // form and every other cluster stays as it is.
  const auto by_clusters = [](std::string_view text) {
    std::string out;
    GraphemeSplitter split(text);
    for (std::string_view cluster; split.Next(cluster);) {
      const Cp936FromUtf8 gbk = Utf8ToCp936(cluster);
      const bool one = static_cast<unsigned char>(cluster[0]) >= 0x80 &&
                       gbk.status == Cp936FromUtf8::Status::kOk && gbk.text.size() == 2;
      out += one ? Cp936ToUtf8(ToTraditional(gbk.text), "\r\n").utf8 : std::string(cluster);
    }
    return out;
  };
  static const char* const kPieces[] = {"后", "来",     "这", "里",   "“",  "中",
                                        "a",  " ",      "\t", "\r",   "\n", "\r\n",
                                        "é",  "\u0301", "👍",  "🏽", "€",  "\uFEFF"};
  std::mt19937 rng(24);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1), length(0, 30);
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    for (std::size_t k = length(rng); k > 0; --k) text += kPieces[pick(rng)];
    const Utf8Outcome r = ToTraditionalUtf8(text);
    ASSERT_TRUE(r.has_result);
    ASSERT_EQ(Hex(r.text), Hex(by_clusters(text))) << text;
  }
}

TEST(Utf8Test, RefusalsSayWhy) {
  const ClassicalOptions plain{.traditional = false, .remove_spaces = false, .full_width = true};
  EXPECT_FALSE(SlantedTextUtf8("", {}).has_result);
  EXPECT_FALSE(ClassicalLayoutUtf8("中", "0", plain).has_result);
  EXPECT_FALSE(DecorateTextUtf8("中", "").has_result);

  const Utf8Outcome text = SlantedTextUtf8("ab\xC3", {});
  EXPECT_EQ(text.status, Utf8Cells::Status::kInvalidUtf8);
  EXPECT_EQ(text.at, 2u);
  EXPECT_EQ(text.field, Utf8Outcome::Field::kText);
  const Utf8Outcome in_a_word = SlantedTextUtf8("abcdefg\xFFhijklmnop", {});
  EXPECT_EQ(in_a_word.status, Utf8Cells::Status::kInvalidUtf8);
  EXPECT_EQ(in_a_word.at, 7u);
  const Utf8Outcome marker = DecorateTextUtf8("中", "\xED\xA0\x80");  // a surrogate
  EXPECT_EQ(marker.status, Utf8Cells::Status::kInvalidUtf8);
  EXPECT_EQ(marker.field, Utf8Outcome::Field::kMarker);

  // One more different character outside CP936 than there are codes for.
  std::string many;
  for (char32_t cp = 0x20000; many.size() < 4 * (Utf8Cells::Capacity() + 1); ++cp) {
    many += static_cast<char>(0xF0 | cp >> 18);
    many += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    many += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    many += static_cast<char>(0x80 | (cp & 0x3F));
  }
  EXPECT_GT(Utf8Cells::Capacity(), 4000u);
  EXPECT_EQ(SlantedTextUtf8(many, {}).status, Utf8Cells::Status::kTooManyCharacters);
  many.resize(many.size() - 4);
  EXPECT_EQ(SlantedTextUtf8(many, {}).status, Utf8Cells::Status::kOk);
}

// As many different clusters as there are codes, short ones (looked up through the recent codes)
// and long ones, in random order with repeats: each comes back as it was.
// The UTF-8 generators give the engine's reason, and the coder's for a text it refused.
TEST(Utf8Test, NoResultSaysWhy) {
  const ClassicalOptions plain{.traditional = false};
  std::string many;  // one more ideograph of the planes beyond than there are codes for
  for (char32_t cp = 0x20000; many.size() < 4 * (Utf8Cells::Capacity() + 1); ++cp) {
    many += static_cast<char>(0xF0 | cp >> 18);
    many += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    many += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    many += static_cast<char>(0x80 | (cp & 0x3F));
  }
  struct Case {
    const char* what;
    Utf8Outcome outcome;
    NoResult why;
  } cases[] = {
      {"empty", SlantedTextUtf8("", {}), NoResult::kEmptyInput},
      {"count", ClassicalLayoutUtf8("中", "０", plain), NoResult::kCountNotANumber},
      {"negative count", ClassicalLayoutUtf8("中", "-3", plain), NoResult::kCountBelowOne},
      {"marker", DecorateTextUtf8("中", ""), NoResult::kEmptyMarker},
      {"invalid", SlantedTextUtf8("\xFF", {}), NoResult::kInvalidUtf8},
      {"invalid marker", DecorateTextUtf8("中", "\xC3"), NoResult::kInvalidUtf8},
      {"too many", SlantedTextUtf8(many, {}), NoResult::kTooManyCharacters},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.outcome.has_result) << c.what;
    EXPECT_EQ(c.outcome.why, c.why) << c.what;
  }
}

TEST(Utf8Test, EveryClusterOfAFullTableComesBack) {
  std::mt19937 rng(27);
  std::uniform_int_distribution<int> letter('a', 'z'), marks(0, 6), mark(0x300, 0x36F);
  std::vector<std::string> pool;
  std::set<std::string> seen;
  while (pool.size() < Utf8Cells::Capacity()) {
    std::string c(1, static_cast<char>(letter(rng)));
    for (int k = marks(rng); k > 0; --k) {
      const int cp = mark(rng);
      c += static_cast<char>(0xC0 | cp >> 6);
      c += static_cast<char>(0x80 | (cp & 0x3F));
    }
    if (seen.insert(c).second) pool.push_back(c);
  }
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  std::string text, want;
  for (const std::string& c : pool) text += c, want += "\x01" + c;  // every one once
  for (int k = 0; k < 30000; ++k) {
    const std::string& c = pool[pick(rng)];
    text += c;
    want += "\x01" + c;
  }
  want += "\x01\n";
  const Utf8Outcome r = DecorateTextUtf8(text, "\x01");
  ASSERT_EQ(r.status, Utf8Cells::Status::kOk);
  ASSERT_TRUE(r.has_result);
  EXPECT_TRUE(r.text == want) << test::FirstDifference(r.text, want);
  EXPECT_EQ(DecorateTextUtf8(text + "z\u0301\u0301\u0301\u0301\u0301\u0301\u0301", "\x01").status,
            Utf8Cells::Status::kTooManyCharacters);
}

// A marker of one long cluster is one cell of two bytes in the engine and 100,001 bytes of UTF-8
// in every place it stands: 42,950 cells give 4,295,271,802 bytes, 2^32 + 304,506, which a 32-bit
// size (WebAssembly's size_t) wrapped around to a small buffer; 25,000 give 2,500,200,002, past
// the limit without wrapping. Both are found in 64 bits and refused before they are made.
TEST(Utf8Test, ResultsPastTheLimitAreRefusedByTheirSize) {
  std::string marker = "e";
  for (int k = 0; k < 50000; ++k) marker += "\u0301";
  struct Case {
    int cells;
    std::uint64_t size;  // with "\n" as the line end
    bool has_result;
  } cases[] = {{42950, 4295271802u, false}, {25000, 2500200002u, false}, {100, 10100402u, true}};
  for (const Case& c : cases) {
    std::string text;
    for (int k = 0; k < c.cells; ++k) text += "中";
    Utf8Cells cells;
    Text source, coded_marker;
    ASSERT_EQ(cells.Encode(text, Utf8Cells::Mode::kCells, source).status, Utf8Cells::Status::kOk);
    ASSERT_EQ(cells.Encode(marker, Utf8Cells::Mode::kWhole, coded_marker).status,
              Utf8Cells::Status::kOk);
    ASSERT_EQ(coded_marker.size(), 2u);
    const MaybeText decorated = DecorateText(source, coded_marker);
    ASSERT_TRUE(decorated);
    EXPECT_EQ(cells.DecodedSize(*decorated, "\n"), c.size) << c.cells;
    EXPECT_EQ(cells.DecodedSize(*decorated, "\r\n"), c.size + 1) << c.cells;
    EXPECT_EQ(cells.Decode(*decorated, "\n").has_value(), c.has_result) << c.cells;

    const Utf8Outcome r = DecorateTextUtf8(text, marker);
    EXPECT_EQ(r.status, Utf8Cells::Status::kOk) << c.cells;
    ASSERT_EQ(r.has_result, c.has_result) << c.cells;
    if (r.has_result) {
      EXPECT_EQ(r.text.size(), c.size);
    }
  }
}

// A text in both encodings, built piece by piece.
struct Both {
  std::string utf8;
  Text gbk;
};

// Random texts of characters with two-byte CP936 codes (converting ones, punctuation with
// vertical forms, spaces), printable ASCII when `ascii`, and CR LF line breaks.
Both RandomGbkText(std::mt19937& rng, std::size_t pieces, bool ascii) {
  static const char* const kPieces[][2] = {
      {"中", "\xD6\xD0"}, {"国", "\xB9\xFA"}, {"后", "\xBA\xF3"}, {"里", "\xC0\xEF"},
      {"“", "\xA1\xB0"},  {"”", "\xA1\xB1"},  {"《", "\xA1\xB6"}, {"—", "\xA1\xAA"},
      {"～", "\xA1\xAB"}, {"　", "\xA1\xA1"}, {"，", "\xA3\xAC"}, {"Ａ", "\xA3\xC1"},
      {"☆", "\xA1\xEE"},  {"\r\n", "\r\n"},   {"a", "a"},         {" ", " "},
      {"(", "("},         {"~", "~"},         {"5", "5"},
  };
  const std::size_t choices = std::size(kPieces) - (ascii ? 0 : 5);
  std::uniform_int_distribution<std::size_t> pick(0, choices - 1);
  Both t;
  for (std::size_t i = 0; i < pieces; ++i) {
    const auto& p = kPieces[pick(rng)];
    t.utf8 += p[0];
    t.gbk += p[1];
  }
  return t;
}

std::string Utf8Of(const MaybeText& gbk) {
  return gbk ? Cp936ToUtf8(*gbk, "\r\n").utf8 : std::string("(no result)");
}
std::string Utf8Of(const Utf8Outcome& r) { return r.has_result ? r.text : "(no result)"; }

TEST(Utf8Test, AgreesWithCp936WhereEveryCharacterHasATwoByteCode) {
  std::mt19937 rng(21);
  std::uniform_int_distribution<int> flag(0, 1), count(1, 7), length(0, 60);
  const char* const kMarkers[][2] = {{"↑", "\xA1\xFC"}, {"<>", "<>"}, {"★ ", "\xA1\xEF "}};
  for (int i = 0; i < 3000; ++i) {
    const Both t = RandomGbkText(rng, static_cast<std::size_t>(length(rng)), true);
    ClassicalOptions o = test::RandomClassicalOptions(rng);
    ClassicalOptions utf8_options = o;
    if (flag(rng) == 1) o.separator = "\xA3\xFC", utf8_options.separator = "｜";
    const std::string n = std::to_string(count(rng));
    ASSERT_EQ(Utf8Of(ClassicalLayoutUtf8(t.utf8, n, utf8_options, "\r\n")),
              Utf8Of(ClassicalLayout(t.gbk, n, o)))
        << Hex(t.gbk);
    const SlantedOptions s{.full_width_blanks = flag(rng) == 1};
    ASSERT_EQ(Utf8Of(SlantedTextUtf8(t.utf8, s, "\r\n")), Utf8Of(SlantedText(t.gbk, s)))
        << Hex(t.gbk);
    ASSERT_EQ(Utf8Of(ToTraditionalUtf8(t.utf8)), Utf8Of(ToTraditional(t.gbk)));
    // The decoration cuts its source without widening it: no ASCII there.
    const Both d = RandomGbkText(rng, static_cast<std::size_t>(length(rng)), false);
    const auto& m = kMarkers[i % 3];
    ASSERT_EQ(Utf8Of(DecorateTextUtf8(d.utf8, m[0], "\r\n")), Utf8Of(DecorateText(d.gbk, m[1])))
        << Hex(d.gbk);
  }
}

TEST(Utf8Test, CharactersOutsideCp936TravelAsCells) {
  // The same text with every character outside CP936 standing in for an inert CP936 character
  // (one that no table or option changes) gives the same result with the stand-ins put back.
  const std::vector<std::string> foreign = {"😀", "👍🏽", "🇨🇳", "❤️", "𠮷",      "한",
                                            "€", "e\u0301",  "\t", "\r",     "中\u0301"};
  const std::vector<std::string> inert = {"丁", "七", "丈", "三", "上", "下",
                                          "不", "丙", "丐", "乙", "且"};
  for (const std::string& c : inert) {  // inert: the conversion table leaves it as it is
    const Text gbk = Utf8ToCp936(c).text;
    ASSERT_EQ(ToTraditional(gbk), gbk) << c;
  }
  const auto put_back = [&](std::string s) {
    for (std::size_t k = 0; k < inert.size(); ++k) {
      for (std::size_t at = 0; (at = s.find(inert[k], at)) != std::string::npos;) {
        s.replace(at, inert[k].size(), foreign[k]);
        at += foreign[k].size();
      }
    }
    return s;
  };
  std::mt19937 rng(22);
  std::uniform_int_distribution<int> flag(0, 1), count(1, 6), length(0, 40);
  std::uniform_int_distribution<std::size_t> which(0, foreign.size() - 1);
  for (int i = 0; i < 2000; ++i) {
    const Both base = RandomGbkText(rng, static_cast<std::size_t>(length(rng)), flag(rng) == 1);
    // Pieces of the base text with stand-ins between them.
    std::string with_foreign, with_inert;
    std::uniform_int_distribution<std::size_t> cut(0, base.utf8.size());
    std::size_t at = 0;
    for (int k = 0; k < 4; ++k) {
      std::size_t to = std::max(at, cut(rng));
      while (to < base.utf8.size() && (static_cast<unsigned char>(base.utf8[to]) & 0xC0) == 0x80)
        ++to;
      if (to > 0 && base.utf8[to - 1] == '\r') ++to;  // never inside a CR LF
      to = std::min(to, base.utf8.size());
      const std::size_t f = which(rng);
      with_foreign += base.utf8.substr(at, to - at) + foreign[f];
      with_inert += base.utf8.substr(at, to - at) + inert[f];
      at = to;
    }
    with_foreign += base.utf8.substr(at);
    with_inert += base.utf8.substr(at);
    ClassicalOptions o{.traditional = flag(rng) == 1,
                       .remove_spaces = flag(rng) == 1,
                       .full_width = flag(rng) == 1};
    o.full_width_blanks = flag(rng) == 1;
    o.vertical_punctuation = flag(rng) == 1;
    o.line_columns = flag(rng) == 1;
    const std::string n = std::to_string(count(rng));
    const std::string got = Utf8Of(ClassicalLayoutUtf8(with_foreign, n, o));
    ASSERT_EQ(got, put_back(Utf8Of(ClassicalLayoutUtf8(with_inert, n, o)))) << with_foreign;
    ASSERT_EQ(got.find("\xEF\xBF\xBD"), std::string::npos);  // no U+FFFD made
    ASSERT_EQ(Utf8Of(SlantedTextUtf8(with_foreign, {})),
              put_back(Utf8Of(SlantedTextUtf8(with_inert, {}))));
    ASSERT_EQ(Utf8Of(DecorateTextUtf8(with_foreign, "↑")),
              put_back(Utf8Of(DecorateTextUtf8(with_inert, "↑"))));
  }
}

TEST(Utf8Test, CellsAreTheGraphemeClusters) {
  // Every character a cell of its own: the decoration's cells, marker by marker, are the text's
  // clusters, whatever shortcut the coding takes around the rules.
  static const char* const kPieces[] = {
      "中",     "文",     "，",     "。",     "“",      "　",     "a", " ",      "\t",
      "\r",     "é",      "e",      "\u0301", "\u302A", "\uFF9E", "ｶ", "\u200D", "\u200C",
      "\uFE0F", "❤",      "👍",      "🏽",   "👨",      "🇨",      "🇳", "한",     "\u1100",
      "\u1161", "\u11A8", "\u0600", "\u0915", "\u093F", "𠮷",     "€", "\u2028", "Ω",
  };
  std::mt19937 rng(23);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1), length(0, 30);
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    for (std::size_t k = length(rng); k > 0; --k) text += kPieces[pick(rng)];
    const Utf8Outcome r = DecorateTextUtf8(text, "\x01", "\n");
    ASSERT_TRUE(r.has_result);
    std::string want;
    GraphemeSplitter split(text);
    for (std::string_view cluster; split.Next(cluster);) want += "\x01" + std::string(cluster);
    if (!text.empty()) want += "\x01\n";
    ASSERT_EQ(Hex(r.text), Hex(want)) << text;
  }
}

}  // namespace
}  // namespace quillora
