// Text values, the small operations every generator is built from, and what a generator gives:
// a new text, or no result together with the reason why.
//
// A Text is a byte string in code page 936 (GBK) with no zero byte inside (or, on the UTF-8 side,
// the cells that quillora/utf8.h codes a text in, which are read the same way); lengths and
// positions count bytes. The empty string is the one empty text. Operations are pure: they take
// views and return new values. None of the operations here fails: odd input (invalid pairs,
// control bytes, a dangling lead byte, counts of zero or less) has a rule of its own.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

using Text = std::string;
using TextView = std::string_view;
// Pieces of a text; the system counts them from 1, the code from 0.
using TextList = std::vector<Text>;

// Lengths are 32-bit: no result may be longer than this.
inline constexpr std::int64_t kMaxTextLength = 2147483647;

// Why an operation gives no result. Every caller (the window, the command, the page, the C API)
// maps these to its own words or codes; none of them works the reason out again.
enum class NoResult : std::uint8_t {
  kEmptyInput,         // the staircase's or the layout's input is empty
  kCountNotANumber,    // the per-column count reads as 0: "0", "", "abc" (ToInteger)
  kCountBelowOne,      // the per-column count reads as a number below 1, such as -2
  kCountWrapsAround,   // the count's digits pass 32 bits and wrap around to a number below 1
  kEmptyMarker,        // the decoration's marker is empty
  kTooLarge,           // the result would be longer than kMaxTextLength
  kInvalidUtf8,        // (quillora/utf8.h) a text given in UTF-8 is not valid UTF-8
  kTooManyCharacters,  // (quillora/utf8.h) more different characters outside CP936 than codes
  kCodedTooLong,       // (quillora/utf8.h) a text coded in cells would pass kMaxTextLength
};
// The reason in a few words, as "the input is empty".
std::string_view NoResultMessage(NoResult why);

// A generator's outcome: a new text, or no result (the output box keeps its text) and why.
class MaybeText : public std::optional<Text> {
 public:
  using std::optional<Text>::optional;
  MaybeText(NoResult why) : why_(why) {}  // no result, for this reason

  // Why there is no result; meaningless when there is one.
  NoResult why() const { return why_; }

 private:
  NoResult why_ = NoResult::kTooLarge;
};

bool IsEmpty(TextView t);
std::int32_t TextLength(TextView t);
// First / last min(n, length) bytes; empty for n <= 0. Cuts bytes, not characters.
Text TextLeft(TextView t, std::int32_t n);
Text TextRight(TextView t, std::int32_t n);
// n ASCII spaces; empty for n <= 0.
Text BlankText(std::int32_t n);
Text Concat(std::initializer_list<TextView> parts);

// Pieces between delimiters, found only at character starts. Empty pieces between delimiters
// are kept; a delimiter at the very end makes no trailing empty piece.
TextList SplitText(TextView t, TextView delimiter);
// Deletes every "\r\n" met at a character start; lone CR and LF stay.
Text RemoveLineBreaks(TextView t);
// Deletes the ASCII space and the ideographic space A1 A1; drops a dangling lead byte.
Text RemoveAllSpaces(TextView t);
// Printable ASCII to its two-byte full-width form; drops a dangling lead byte.
Text ToFullWidth(TextView t);
// Full-width forms (and the two stars) back to ASCII; drops a dangling lead byte.
Text ToHalfWidth(TextView t);
// Brackets, quotation marks, the dash, the full-width tilde and the low line to their vertical
// presentation forms, for text set in columns; every other character is kept (a dangling lead
// byte too).
Text ToVerticalPunctuation(TextView t);
// The decimal integer at the start of t, full-width digits included, wrapping in 32 bits.
std::int32_t ToInteger(TextView t);
// The same, and whether its digits passed what 32 bits hold of a number of its sign (2147483647,
// or 2147483648 below zero), so that the value wrapped around.
struct IntegerReading {
  std::int32_t value = 0;
  bool wrapped = false;
};
IntegerReading ReadInteger(TextView t);
// x truncated toward zero, as the low 32 bits of the whole value.
std::int32_t TruncateToInteger(double x);

}  // namespace quillora
