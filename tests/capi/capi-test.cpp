// The C API through the shared library itself: every generator and flag against the command on
// random texts, the streaming converter fed in pieces cut anywhere (inside characters too)
// against the whole conversion, every refusal with its status and message, the ambiguities'
// records, and calls from several threads at once from the library's first use on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "quillora/quillora.h"
#include "support/bytes.h"

namespace {

using quillora::test::FirstDifference;

// A result or the refusal, read out of the C structs and given back.
struct Got {
  quillora_status status;
  std::string text;
  std::string message;
  std::uint64_t offset;
};

Got Take(quillora_status status, quillora_text& text, const quillora_error& error) {
  Got g{status, text.data ? std::string(text.data, text.size) : "", error.message, error.offset};
  EXPECT_EQ(error.status, status);
  if (status == QUILLORA_OK) {
    EXPECT_NE(text.data, nullptr);
    EXPECT_EQ(error.message[0], '\0');
    if (text.data) {
      EXPECT_EQ(text.data[text.size], '\0');
    }
  }
  quillora_free(text.data);
  return g;
}

Got Classical(std::string_view text, const char* per_column = nullptr, unsigned flags = 0,
              const char* separator = nullptr, const char* convert = nullptr) {
  quillora_text out;
  quillora_error error;
  const quillora_status s = quillora_classical(text.data(), text.size(), per_column, separator,
                                               convert, flags, &out, &error);
  return Take(s, out, error);
}

Got Slant(std::string_view text, unsigned flags = 0, const char* convert = nullptr) {
  quillora_text out;
  quillora_error error;
  return Take(quillora_slant(text.data(), text.size(), convert, flags, &out, &error), out, error);
}

Got Decorate(std::string_view text, const char* marker) {
  quillora_text out;
  quillora_error error;
  return Take(quillora_decorate(text.data(), text.size(), marker, &out, &error), out, error);
}

Got Traditional(std::string_view text) {
  quillora_text out;
  quillora_error error;
  return Take(quillora_traditional(text.data(), text.size(), &out, &error), out, error);
}

Got Convert(std::string_view text, const char* standard = "s2t") {
  quillora_text out;
  quillora_error error;
  return Take(quillora_convert(standard, text.data(), text.size(), &out, &error), out, error);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// What `quillora ARGS` writes for `input`; the status in `status`.
std::string Command(const std::string& args, std::string_view input, int& status) {
  static int serial = 0;
  const std::string base =
      (std::filesystem::temp_directory_path() /
       ("capi-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++)))
          .string();
  std::ofstream(base + ".in", std::ios::binary) << input;
  const std::string cmd = std::string("'") + QUILLORA_BIN + "' " + args + " <'" + base + ".in' >'" +
                          base + ".out' 2>/dev/null";
  const int raw = std::system(cmd.c_str());
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::string out = ReadFile(base + ".out");
  std::remove((base + ".in").c_str());
  std::remove((base + ".out").c_str());
  return out;
}

// Texts that meet every flag: Chinese, ASCII, spaces of both widths, full-width forms, brackets
// and quotation marks, phrases that convert differently, emoji, line ends.
std::string RandomText(std::mt19937& rng) {
  static const char* const kPieces[] = {
      "中", "文", "头发", "干部", "皇后",     "后来", "里面", "一只", "“",    "”",
      "《", "》", "（",   "—",    "～",       "　",   " ",    "a",    "(",    "~",
      "_",  "Ａ", "，",   "😀",    "👍🏽", "𠮷",   "\n",   "\n",   "\r\n", "\t"};
  std::uniform_int_distribution<std::size_t> length(1, 30), piece(0, std::size(kPieces) - 1);
  std::string s;
  for (std::size_t n = length(rng); n > 0; --n) s += kPieces[piece(rng)];
  return s;
}

// The command's options for the flags, in the order the flags are numbered.
const char* const kFlagOptions[] = {
    "--no-traditional",       "--remove-spaces", "--half-width",   "--full-width-blanks",
    "--vertical-punctuation", "--line-columns",  "--left-to-right"};

TEST(CApi, ClassicalAndSlantAreTheCommandsForEveryFlag) {
  std::mt19937 rng(24);
  const char* const kCounts[] = {nullptr, "1", "3", "３０列", "7"};
  const char* const kSeparators[] = {nullptr, "|", "　"};
  const char* const kStandards[] = {nullptr, nullptr, "s2t", "s2twp", "t2s"};
  // Each round starts the command twice; under the sanitizers that is slow, and the rounds check
  // the flags' mapping, not memory.
#ifdef QUILLORA_SANITIZED
  constexpr int kRounds = 6;
#else
  constexpr int kRounds = 30;
#endif
  for (int round = 0; round < kRounds; ++round) {
    const std::string text = RandomText(rng);
    const unsigned flags = std::uniform_int_distribution<unsigned>(0, 127)(rng);
    const char* count = kCounts[rng() % std::size(kCounts)];
    const char* separator = kSeparators[rng() % std::size(kSeparators)];
    const char* standard = kStandards[rng() % std::size(kStandards)];
    std::string args = "classical";
    for (unsigned f = 0; f < std::size(kFlagOptions); ++f) {
      if (flags & (1u << f)) args += std::string(" ") + kFlagOptions[f];
    }
    if (count) args += std::string(" -n '") + count + "'";
    if (separator) args += std::string(" --separator '") + separator + "'";
    if (standard) args += std::string(" --convert ") + standard;
    int status;
    const std::string want = Command(args, text, status);
    const Got got = Classical(text, count, flags, separator, standard);
    ASSERT_EQ(status, 0) << args;
    ASSERT_EQ(got.status, QUILLORA_OK) << args << ": " << got.message;
    ASSERT_EQ(got.text, want) << args << "\n" << FirstDifference(got.text, want);

    const unsigned slant_flags = flags & QUILLORA_FULL_WIDTH_BLANKS;
    std::string slant_args = "slant";
    if (slant_flags) slant_args += " --full-width-blanks";
    if (standard) slant_args += std::string(" --convert ") + standard;
    const Got staircase = Slant(text, slant_flags, standard);
    ASSERT_EQ(staircase.status, QUILLORA_OK) << staircase.message;
    // The command ends the staircase's last line, which the result leaves open.
    ASSERT_EQ(staircase.text + "\n", Command(slant_args, text, status)) << slant_args;
  }
}

TEST(CApi, DefaultsAndTheOtherGenerators) {
  // The window's defaults: 5 a column, traditional by the table, full width.
  EXPECT_EQ(Classical("后").text, "後\n  \n  \n  \n  \n");
  EXPECT_EQ(Classical("一二三四五六七", "3", QUILLORA_NO_TRADITIONAL).text,
            "七四一\n  五二\n  六三\n");
  EXPECT_EQ(
      Classical("床前明月光\n疑是地上霜", nullptr, QUILLORA_CHAT | QUILLORA_NO_TRADITIONAL).text,
      "疑床\n是前\n地明\n上月\n霜光\n");
  EXPECT_EQ(Slant("中文").text, "中\n  文");
  EXPECT_EQ(Decorate("中文", nullptr).text, "↑中↑文↑\n");
  EXPECT_EQ(Decorate("中文", "¤").text, "¤中¤文¤\n");
  EXPECT_EQ(Decorate("", nullptr).text, "");
  EXPECT_EQ(Traditional("头发里面\r\n后").text, "頭發裡面\r\n後");  // line ends kept
  EXPECT_EQ(Convert("头发发财，干净干部，皇后，一只手表\n").text,
            "頭髮發財，乾淨幹部，皇后，一隻手錶\n");
  EXPECT_EQ(Convert("頭髮", "t2s.json").text, "头发");
  EXPECT_EQ(Convert("").text, "");
  EXPECT_EQ(Convert(std::string("a\0头发", 8)).text, std::string("a\0頭髮", 8));
  EXPECT_STREQ(quillora_version(), QUILLORA_VERSION);
  EXPECT_EQ(std::string(quillora_standards()).substr(0, 12), "s2t t2s s2tw");
}

TEST(CApi, EveryRefusalHasItsStatusAndMessage) {
  struct Case {
    Got got;
    quillora_status status;
    std::string message;
    std::uint64_t offset = 0;
  };
  const Case cases[] = {
      {Classical(""), QUILLORA_EMPTY_INPUT, "the input is empty"},
      {Slant(""), QUILLORA_EMPTY_INPUT, "the input is empty"},
      {Classical("中", "0"), QUILLORA_BAD_COUNT, "the per-column count is 0 (or not a number)"},
      {Classical("中", "many"), QUILLORA_BAD_COUNT, "the per-column count is 0 (or not a number)"},
      {Classical("中", "-3"), QUILLORA_BAD_COUNT, "the per-column count -3 is below 1"},
      {Classical("中", "4294967296", QUILLORA_LINE_COLUMNS), QUILLORA_BAD_COUNT,
       "the per-column count '4294967296' wraps around to 0 in 32 bits, below 1"},
      {Classical("中", "２１４７４８３６４８"), QUILLORA_BAD_COUNT,
       "the per-column count '２１４７４８３６４８' wraps around to -2147483648 in 32 bits, below "
       "1"},
      {Decorate("中", ""), QUILLORA_EMPTY_MARKER, "the marker is empty"},
      {Classical("中\xE4\xB8", nullptr), QUILLORA_INVALID_UTF8,
       "the text: invalid UTF-8 at byte offset 3", 3},
      {Classical("中", "5\xFF"), QUILLORA_INVALID_UTF8,
       "the per-column count: invalid UTF-8 at byte offset 1", 1},
      {Classical("中", nullptr, 0, "\xC0\xAF"), QUILLORA_INVALID_UTF8,
       "the separator: invalid UTF-8 at byte offset 0", 0},
      {Decorate("中", "\xED\xA0\x80"), QUILLORA_INVALID_UTF8,
       "the marker: invalid UTF-8 at byte offset 0", 0},
      {Convert("头发\xF5"), QUILLORA_INVALID_UTF8, "the text: invalid UTF-8 at byte offset 6", 6},
      {Traditional(std::string("ab\0c", 4)), QUILLORA_ZERO_BYTE,
       "the text holds a zero byte at byte offset 2", 2},
      {Classical("中", nullptr, 1u << 7), QUILLORA_INVALID_ARGUMENT, "unknown flags 128"},
      {Convert("中", "s2x"), QUILLORA_UNKNOWN_STANDARD,
       "unknown standard 's2x' (one of s2t, t2s, s2tw, tw2s, s2twp, tw2sp, s2hk, hk2s, t2tw, "
       "tw2t, t2hk, hk2t, t2jp, jp2t)"},
      {Classical("中", nullptr, 0, nullptr, "nope"), QUILLORA_UNKNOWN_STANDARD,
       "unknown standard 'nope' (one of s2t, t2s, s2tw, tw2s, s2twp, tw2sp, s2hk, hk2s, t2tw, "
       "tw2t, t2hk, hk2t, t2jp, jp2t)"},
      {Convert("中", nullptr), QUILLORA_INVALID_ARGUMENT, "the standard is NULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.got.status, c.status);
    EXPECT_EQ(c.got.message, c.message);
    EXPECT_EQ(c.got.offset, c.offset);
    EXPECT_EQ(c.got.text, "");  // no result on any refusal
  }
  // Too many different characters outside GBK for one run: the text's own limit.
  std::string many;
  for (char32_t c = 0x1F000; many.size() < 4 * 7000; ++c) {
    many += {static_cast<char>(0xF0), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
             static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  }
  EXPECT_EQ(Slant(many).status, QUILLORA_TOO_MANY_CHARACTERS);
  // A result past 2 GiB is refused by its size, before anything is allocated.
  const std::string wide(50000, 'a');
  const Got large = Slant(wide);
  EXPECT_EQ(large.status, QUILLORA_TOO_LARGE);
  EXPECT_EQ(large.message, "the result would be larger than 2147483647 bytes");
  // A NULL where the result goes is refused, not written through; the error is optional.
  quillora_error error;
  EXPECT_EQ(quillora_decorate("a", 1, nullptr, nullptr, &error), QUILLORA_INVALID_ARGUMENT);
  EXPECT_STREQ(error.message, "the result is NULL");
  quillora_text out;
  EXPECT_EQ(quillora_convert("s2t", nullptr, 3, &out, nullptr), QUILLORA_INVALID_ARGUMENT);
  EXPECT_EQ(out.data, nullptr);
}

// The results of feeding `pieces` to a converter, joined, and the last status.
Got Stream(const std::vector<std::string>& pieces, const char* standard = "s2t") {
  quillora_error error;
  quillora_converter* c = quillora_converter_new(standard, &error);
  EXPECT_NE(c, nullptr) << error.message;
  Got all{QUILLORA_OK, "", "", 0};
  quillora_text out;
  for (const std::string& p : pieces) {
    const Got got = Take(quillora_converter_feed(c, p.data(), p.size(), &out, &error), out, error);
    all.text += got.text;
    if (got.status != QUILLORA_OK) {
      all.status = got.status;
      all.message = got.message;
      all.offset = got.offset;
      // A converter stopped by invalid text takes nothing more.
      EXPECT_EQ(quillora_converter_feed(c, "a", 1, &out, &error), QUILLORA_INVALID_ARGUMENT);
      quillora_converter_free(c);
      return all;
    }
  }
  const Got last = Take(quillora_converter_finish(c, &out, &error), out, error);
  all.text += last.text;
  all.status = last.status;
  all.message = last.message;
  all.offset = last.offset;
  quillora_converter_free(c);
  return all;
}

// Cuts `text` at random bytes, inside characters too, sometimes into empty pieces.
std::vector<std::string> Cut(std::mt19937& rng, const std::string& text) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = std::uniform_int_distribution<std::size_t>(0, 9)(rng);
    pieces.push_back(text.substr(at, n));
    at += n;
  }
  return pieces;
}

TEST(CApi, AStreamInPiecesCutAnywhereIsTheWholeConversion) {
  std::mt19937 rng(2024);
  const char* const kStandards[] = {"s2t", "s2twp", "t2s", "s2hk", "tw2sp", "t2jp"};
  for (int round = 0; round < 300; ++round) {
    const char* standard = kStandards[round % std::size(kStandards)];
    std::string text;
    for (int i = 0; i < 4; ++i) text += RandomText(rng);
    const Got whole = Convert(text, standard);
    const Got streamed = Stream(Cut(rng, text), standard);
    ASSERT_EQ(streamed.status, QUILLORA_OK) << streamed.message;
    ASSERT_EQ(streamed.text, whole.text)
        << standard << ": " << FirstDifference(streamed.text, whole.text);
  }
}

TEST(CApi, AStreamStopsAtInvalidTextAfterConvertingWhatCameBefore) {
  std::mt19937 rng(7);
  // Bytes that are no UTF-8 where they stand: a stray continuation, a lead without its trail, a
  // surrogate, an overlong form, a lead never used, a character cut short by the end.
  const std::string kBad[] = {"\x80",
                              "\xE4\xB8"
                              "a",
                              "\xED\xA0\x80",
                              "\xC0\xAF",
                              "\xFF",
                              "\xF0\x9F\x98"};
  for (int round = 0; round < 200; ++round) {
    const std::string before = RandomText(rng);
    const std::string& bad = kBad[round % std::size(kBad)];
    const bool at_end = bad == "\xF0\x9F\x98";
    const std::string text = before + bad + (at_end ? "" : RandomText(rng));
    const Got got = Stream(Cut(rng, text));
    ASSERT_EQ(got.status, QUILLORA_INVALID_UTF8) << quillora::test::Hex(text);
    ASSERT_EQ(got.offset, before.size());
    ASSERT_EQ(got.message,
              "the text: invalid UTF-8 at byte offset " + std::to_string(before.size()));
    ASSERT_EQ(got.text, Convert(before).text);
  }
}

TEST(CApi, AmbiguitiesAreRecordsOfTheGuesses) {
  const std::string text = "一只\n面 发 干";
  quillora_ambiguities list;
  quillora_error error;
  ASSERT_EQ(quillora_ambiguities_of("s2t", text.data(), text.size(), &list, &error), QUILLORA_OK);
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < list.count; ++i) {
    const quillora_ambiguity& a = list.items[i];
    std::string row = std::to_string(a.line) + ":" + std::to_string(a.column) + "@" +
                      std::to_string(a.offset) + " " + a.source + ">" + a.chosen + " [";
    for (std::size_t k = 0; k < a.candidate_count; ++k)
      row += (k ? "," : "") + std::string(a.candidates[k]);
    seen.push_back(row + "]");
    EXPECT_EQ(text.compare(a.offset, std::strlen(a.source), a.source), 0);
    EXPECT_STREQ(a.candidates[0], a.chosen);
  }
  quillora_free(list.items);
  // Alone, 面, 发 and 干 are guesses, with all their candidates; 一只 is a phrase.
  EXPECT_EQ(seen, (std::vector<std::string>{"2:1@7 面>面 [面,麪]", "2:3@11 发>發 [發,髮]",
                                            "2:5@15 干>幹 [幹,乾,干]"}));

  ASSERT_EQ(quillora_ambiguities_of("s2t", "", 0, &list, &error), QUILLORA_OK);
  EXPECT_EQ(list.count, 0u);
  quillora_free(list.items);
  EXPECT_EQ(quillora_ambiguities_of("s2t", "\xFF", 1, &list, &error), QUILLORA_INVALID_UTF8);
  EXPECT_EQ(list.items, nullptr);
}

// Run on its own by CTest, so that the threads are the first to use the library: the kernel
// choice and the tables are built while they race.
TEST(CApi, ThreadsAtOnceFromTheFirstUse) {
  std::mt19937 rng(99);
  std::vector<std::string> texts;
  for (int i = 0; i < 8; ++i) texts.push_back(RandomText(rng) + RandomText(rng));
  std::vector<std::vector<std::string>> results(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      const char* standard = t % 2 ? "s2tw" : "s2t";
      for (const std::string& text : texts) {
        results[t].push_back(Classical(text, "4", QUILLORA_CHAT).text +
                             Convert(text, standard).text + Traditional(text).text +
                             Stream({text}, standard).text);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 4; ++t) {
    const char* standard = t % 2 ? "s2tw" : "s2t";
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(results[t][i], Classical(texts[i], "4", QUILLORA_CHAT).text +
                                   Convert(texts[i], standard).text + Traditional(texts[i]).text +
                                   Stream({texts[i]}, standard).text);
    }
  }
}

TEST(CApi, PhraseDataGivenToABuildWithItsOwnChangesNothing) {
  quillora_error error;
  EXPECT_EQ(quillora_load_phrases("not data", 8, &error), QUILLORA_OK);
  EXPECT_EQ(Convert("头发").text, "頭髮");
}

}  // namespace
