// Phrase-level conversion between the standards of written Chinese, with OpenCC's dictionaries
// and its algorithm, byte for byte: each standard segments the text by longest match in one
// dictionary, then passes every segment through a chain of conversions, each a group of
// dictionaries of which the first with any match at a position wins with its longest match;
// a character no dictionary holds is copied. A match never crosses a segment's end, and no
// dictionary holds a line break, so every line converts as it would alone.
//
// The one-to-one table of quillora/traditional.h is another thing: one character at a time, no
// context. This conversion is opt-in wherever it is offered.
//
// Texts are valid UTF-8 (the callers check); every byte that no dictionary converts is kept,
// line ends included. A zero byte is an ordinary character here.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

// The tables of one standard, built once, then read by any number of threads.
class PhraseStandard;

// A character whose result was a guess: a dictionary held several candidates for it, and no
// phrase decided.
struct PhraseGuess {
  std::uint64_t offset = 0;  // byte offset of the source character in the input
  std::uint64_t line = 1;    // from 1; "\n" ends a line
  std::uint64_t column = 1;  // in characters, from 1
  std::string source;        // the source character (or the segment it was converted in)
  std::string chosen;        // what the result holds for it
  std::uint64_t result_offset = 0;  // where the result holds it, in bytes
  std::vector<std::string> candidates;  // every candidate, the chosen one first
};

// The dictionaries of every standard, parsed from the text that tools/gen_opencc.py writes.
class PhraseData {
 public:
  // The standards' names, as OpenCC's configuration files are named: s2t, t2s, s2tw, ...
  static std::span<const std::string_view> Names();
  // The data compiled into this build; nullptr where it holds none (the page loads its own).
  static const PhraseData* BuiltIn();
  // Parses `text`; nullptr with a reason in `error` when it is not such data.
  static std::unique_ptr<PhraseData> Parse(std::string text, std::string& error);

  // A standard's tables, built at its first use (once, whatever the threads); nullptr for a name
  // that Names() does not list. "s2t.json" is taken for "s2t".
  const PhraseStandard* Find(std::string_view name) const;
  // Where the dictionaries come from, as "libopencc-data 1.1.6+ds1-1".
  std::string_view Source() const;

  ~PhraseData();

 private:
  PhraseData();
  struct State;
  std::unique_ptr<State> state_;
};

// Converts a whole text.
std::string ConvertPhrases(const PhraseStandard& standard, std::string_view utf8);

// Converts a whole text, keeping the source of every converted character for which `keep`
// answers false (a character with no form in a narrower code page): character by character where
// a match gives as many characters as it took, else the whole match.
std::string ConvertPhrasesWhere(const PhraseStandard& standard, std::string_view utf8,
                                bool (*keep)(char32_t code_point));

// Converts the characters of a CP936 text, each converted character that CP936 cannot hold
// keeping its source (as ConvertPhrasesWhere does); bytes that are no character stay as they are
// and part the text, as line ends do. A zero byte is not expected (a Text has none).
std::string ConvertPhrasesCp936(const PhraseStandard& standard, std::string_view cp936);

// Converts a text given in pieces, in memory bounded by the dictionaries' longest key rather than
// the text's size: what Feed appends to `out` is final, and all of it together is exactly
// ConvertPhrases of all the pieces together.
class PhraseStream {
 public:
  // With `guesses`, every guess is appended there as the text that holds it is converted.
  explicit PhraseStream(const PhraseStandard& standard,
                        std::vector<PhraseGuess>* guesses = nullptr);
  ~PhraseStream();
  PhraseStream(const PhraseStream&) = delete;
  PhraseStream& operator=(const PhraseStream&) = delete;

  // `utf8` is valid and ends at a character's end.
  void Feed(std::string_view utf8, std::string& out);
  // The end of the text: the rest of the result.
  void Finish(std::string& out);

 private:
  friend std::string ConvertPhrasesWhere(const PhraseStandard&, std::string_view,
                                         bool (*)(char32_t));
  struct State;
  std::unique_ptr<State> state_;
};

// The guesses of a whole text.
std::vector<PhraseGuess> PhraseGuesses(const PhraseStandard& standard, std::string_view utf8);

}  // namespace quillora
