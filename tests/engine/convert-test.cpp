// The phrase conversion: held to a literal reference of OpenCC's algorithm on random texts made of
// the dictionaries' own keys, fed whole and in random pieces; known phrases; the guesses; and the
// CP936 form of the conversion.
#include <gtest/gtest.h>

#include <random>

#include "quillora/convert.h"
#include "quillora/cp936.h"
#include "support/bytes.h"
#include "support/phrase-reference.h"

namespace quillora {
namespace {

// Loaded once per process on first call and shared by every test and by RandomPhraseText, so the
// data file is parsed a single time.
const test::PhraseReference& Reference() {
  static const test::PhraseReference reference(QUILLORA_PHRASE_DATA_FILE);
  return reference;
}

const PhraseStandard& Standard(std::string_view name) {
  // A name missing from the built-in data is recorded as a failure that carries the name, which
  // points at the bad entry in a test's own list.
  const PhraseStandard* s = PhraseData::BuiltIn()->Find(name);
  EXPECT_NE(s, nullptr) << name;
  return *s;
}

// A text that hits phrases often: keys of the standard's dictionaries (whole, cut short, or run
// together), their values, and characters no dictionary holds, line ends among them.
std::string RandomPhraseText(std::mt19937& rng, const std::string& name) {
  const test::PhraseReference& ref = Reference();
  const auto& config = ref.configs.at(name);
  // The pool starts with the segmenter's dictionary, then adds every dictionary of every step, so
  // a piece can be a key of any stage of the conversion.
  std::vector<const test::PhraseReference::Dict*> dicts{&ref.dicts.at(config.segmenter)};
  for (const auto& step : config.steps) {
    for (const std::string& d : step) dicts.push_back(&ref.dicts.at(d));
  }
  static const char* const kOthers[] = {"a", " ", "\n", "\r\n", "\r", "\xF0\x9F\x98\x80",
                                        "\xF0\xA0\xAE\xB7", "\xE3\x80\x82", std::string_view("\0", 1).data()};
  // kind 8 or 9 (one draw in five) takes an entry of kOthers, 7 the last value of an entry, 6 a
  // key cut short and 0 to 5 a whole key; a length of 0 gives the empty text.
  std::uniform_int_distribution<int> kind(0, 9), length(0, 40);
  std::string s;
  for (int n = length(rng); n > 0; --n) {
    const int k = kind(rng);
    if (k >= 8) {
      const char* other = kOthers[std::uniform_int_distribution<std::size_t>(0, 8)(rng)];
      // Appending the NUL entry as a C string would add nothing, so it is built as one explicit
      // zero byte.
      s += other[0] == 0 ? std::string(1, '\0') : std::string(other);
      continue;
    }
    const auto& dict = *dicts[std::uniform_int_distribution<std::size_t>(0, dicts.size() - 1)(rng)];
    auto it = dict.begin();
    // The entry is reached by stepping the iterator, so picking one costs time in proportion to
    // its position.
    std::advance(it, std::uniform_int_distribution<std::size_t>(0, dict.size() - 1)(rng));
    std::string piece = k == 7 ? it->second.back() : it->first;
    if (k == 6) {  // a key cut short by a character
      // Drops trailing continuation bytes (10xxxxxx), then the lead byte, removing exactly the
      // last UTF-8 character: for E4 B8 AD it pops AD and B8, then E4. A one-character key becomes
      // empty.
      while (!piece.empty() && (static_cast<unsigned char>(piece.back()) & 0xC0) == 0x80) {
        piece.pop_back();
      }
      if (!piece.empty()) piece.pop_back();
    }
    s += piece;
  }
  return s;
}

// Random cuts at character ends.
std::vector<std::string_view> RandomPieces(std::mt19937& rng, std::string_view s) {
  std::vector<std::string_view> pieces;
  std::uniform_int_distribution<std::size_t> step(0, 12);
  std::size_t at = 0;
  while (at < s.size()) {
    // A step of 0 at a character start leaves end equal to at, so an empty piece is pushed and the
    // loop draws again; Feed therefore also sees empty input.
    std::size_t end = std::min(s.size(), at + step(rng));
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
    pieces.push_back(s.substr(at, end - at));
    at = end;
  }
  return pieces;
}

TEST(ConvertTest, EveryStandardIsOpenCCsAlgorithmOverItsData) {
  ASSERT_NE(PhraseData::BuiltIn(), nullptr);
  for (std::string_view name : PhraseData::Names()) {
    SCOPED_TRACE(name);
    const PhraseStandard& standard = Standard(name);
    // Each standard restarts from the same seed, and the texts still differ because each draws
    // from its own dictionaries.
    std::mt19937 rng(12345);
    for (int i = 0; i < 150; ++i) {
      const std::string text = RandomPhraseText(rng, std::string(name));
      const std::string want = Reference().Convert(std::string(name), text);
      const std::string whole = ConvertPhrases(standard, text);
      // FirstDifference gives an empty string only when both outputs match.
      ASSERT_EQ(test::FirstDifference(whole, want), "") << "text " << test::Hex(text);
      PhraseStream stream(standard);
      std::string pieces;
      for (std::string_view p : RandomPieces(rng, text)) stream.Feed(p, pieces);
      // Finish writes out whatever the stream still holds, since a phrase may run on past the last
      // piece.
      stream.Finish(pieces);
      ASSERT_EQ(test::FirstDifference(pieces, want), "") << "in pieces: " << test::Hex(text);
    }
  }
}

TEST(ConvertTest, KnownPhrases) {
  struct Case {
    const char* standard;
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"s2t", "头发发财，干净干部，皇后，一只手表\n", "頭髮發財，乾淨幹部，皇后，一隻手錶\n"},
      {"s2t", "这里的面很好吃", "這裏的面很好喫"},
      {"s2tw", "这里的面很好吃", "這裡的面很好吃"},
      {"s2twp", "鼠标和软件", "滑鼠和軟體"},
      {"tw2sp", "滑鼠和軟體", "鼠标和软件"},
      {"t2s", "頭髮發財", "头发发财"},
      {"s2hk", "着", "着"},
      {"t2jp", "舊字體", "旧字体"},
      {"jp2t", "旧字体", "舊字體"},
      {"s2t", "", ""},
      {"s2t", "a\r\nb\rc", "a\r\nb\rc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertPhrases(Standard(c.standard), c.text), c.want)
        << c.standard << " " << c.text;
  }
  // A ".json" suffix finds the same standard object, and an unknown name finds none.
  EXPECT_EQ(PhraseData::BuiltIn()->Find("s2t.json"), &Standard("s2t"));
  EXPECT_EQ(PhraseData::BuiltIn()->Find("s2x"), nullptr);
}

TEST(ConvertTest, GuessesAreCharactersWithSeveralCandidatesAndNoPhrase) {
  // 干 alone has three candidates; in 干部 the phrase decides; 发 after a line break is a guess
  // at line 2, column 1; 后 is a guess, 后面 not.
  const std::string text = "干部干\n发后面";
  const std::vector<PhraseGuess> guesses = PhraseGuesses(Standard("s2t"), text);
  ASSERT_EQ(guesses.size(), 2u);
  EXPECT_EQ(guesses[0].offset, 6u);
  EXPECT_EQ(guesses[0].line, 1u);
  EXPECT_EQ(guesses[0].column, 3u);
  EXPECT_EQ(guesses[0].source, "干");
  EXPECT_EQ(guesses[0].chosen, "幹");
  EXPECT_EQ(guesses[0].candidates, (std::vector<std::string>{"幹", "乾", "干"}));
  EXPECT_EQ(guesses[1].offset, 10u);
  EXPECT_EQ(guesses[1].line, 2u);
  EXPECT_EQ(guesses[1].column, 1u);
  EXPECT_EQ(guesses[1].chosen, "發");
  // A later step changes the chosen form and the candidates alike (s2tw: 裏 becomes 裡).
  const std::vector<PhraseGuess> tw = PhraseGuesses(Standard("s2tw"), "里");
  ASSERT_EQ(tw.size(), 1u);
  // The chosen form is the one the full conversion writes, and it comes first among the
  // candidates.
  EXPECT_EQ(tw[0].chosen, ConvertPhrases(Standard("s2tw"), "里"));
  EXPECT_EQ(tw[0].candidates.front(), tw[0].chosen);
}

TEST(ConvertTest, GuessesInPiecesAreTheGuessesOfTheWhole) {
  std::mt19937 rng(7);
  for (std::string_view name : {"s2t", "s2twp", "tw2sp", "hk2s"}) {
    const PhraseStandard& standard = Standard(name);
    for (int i = 0; i < 100; ++i) {
      const std::string text = RandomPhraseText(rng, std::string(name));
      const std::vector<PhraseGuess> whole = PhraseGuesses(standard, text);
      std::vector<PhraseGuess> pieces;
      std::string out;
      // Given a vector, the stream appends to it the guesses it finds while converting.
      PhraseStream stream(standard, &pieces);
      for (std::string_view p : RandomPieces(rng, text)) stream.Feed(p, out);
      stream.Finish(out);
      EXPECT_EQ(out, ConvertPhrases(standard, text));
      ASSERT_EQ(pieces.size(), whole.size()) << name << " " << test::Hex(text);
      for (std::size_t g = 0; g < whole.size(); ++g) {
        EXPECT_EQ(pieces[g].offset, whole[g].offset);
        EXPECT_EQ(pieces[g].chosen, whole[g].chosen);
        EXPECT_EQ(pieces[g].candidates, whole[g].candidates);
        // offset and source index the input text, while result_offset and chosen index the output.
        EXPECT_EQ(text.substr(whole[g].offset, whole[g].source.size()), whole[g].source);
        EXPECT_EQ(pieces[g].result_offset, whole[g].result_offset);
        EXPECT_EQ(out.substr(whole[g].result_offset, whole[g].chosen.size()), whole[g].chosen);
      }
    }
  }
}

TEST(ConvertTest, Cp936KeepsWhatItDoesNotConvert) {
  const PhraseStandard& s2t = Standard("s2t");
  // The status is ignored, which holds only because every character in these literals has a CP936
  // form.
  const auto gbk = [](std::string_view utf8) { return Utf8ToCp936(utf8).text; };
  EXPECT_EQ(ConvertPhrasesCp936(s2t, gbk("头发\r\n干部")), gbk("頭髮\r\n幹部"));
  // Bytes that are no character stay, and part the phrase around them.
  EXPECT_EQ(ConvertPhrasesCp936(s2t, gbk("头") + "\xFF" + gbk("发")),
            gbk("頭") + "\xFF" + gbk("發"));
  EXPECT_EQ(ConvertPhrasesCp936(s2t, "\x81"), "\x81");
  // A result without a CP936 code keeps its source, character for character.
  const auto keep = [](char32_t c) { return c < 0x80 || Cp936Code(c) != 0; };
  std::mt19937 rng(3);
  for (int i = 0; i < 300; ++i) {
    const std::string text = RandomPhraseText(rng, "s2t");
    // The unary plus turns the capture-free lambda into a plain function pointer.
    const std::string kept = ConvertPhrasesWhere(s2t, text, +keep);
    const Cp936FromUtf8 coded = Utf8ToCp936(text);
    // Texts holding a character with no CP936 form, such as the four-byte entries of kOthers, are
    // skipped.
    if (coded.status != Cp936FromUtf8::Status::kOk) continue;
    EXPECT_EQ(ConvertPhrasesCp936(s2t, coded.text), Utf8ToCp936(kept).text) << test::Hex(text);
  }
}

TEST(ConvertTest, BadDataIsRefusedWithItsLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"something else\n", "line 1 of the phrase data: not quillora-opencc data"},
      {"quillora-opencc 1\ndict A 2\nx\ty\n", "line 3 of the phrase data: a bad entry of A"},
      {"quillora-opencc 1\nconfig x A > B\ndict A 1\nx\ty\n",
       "line 4 of the phrase data: config x names no dictionary B"},
      {"quillora-opencc 1\nbogus\n", "line 2 of the phrase data: unknown line"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(PhraseData::Parse(c.text, error), nullptr) << c.text;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // Config x segments with A and runs one step of A. With no entry for 皇后, 后 alone takes its first
  // value 後.
  const auto data = PhraseData::Parse("quillora-opencc 1\nconfig x A > A\ndict A 1\n后\t後 后\n", error);
  ASSERT_NE(data, nullptr) << error;
  EXPECT_EQ(ConvertPhrases(*data->Find("x"), "皇后"), "皇後");
}

}  // namespace
}  // namespace quillora
