// The generators on UTF-8 text, where a cell is one user-perceived character: an extended
// grapheme cluster (quillora/grapheme.h), so that 中, 👍🏽, 👨‍👩‍👧, 🇨🇳, ❤️ and e
// with a combining accent are one cell each, and so are a tab and a lone CR. "\r\n" and "\n" are
// line breaks.
//
// The rules of the layout, the staircase and the decoration are the engine's, on code page 936:
// every character with a two-byte CP936 code takes that code (and with it the conversion table
// and the width forms), and every other character (emoji, characters beyond CP936, the euro sign,
// a character with combining marks) takes a two-byte code of its own that no engine operation
// touches, from the pairs that are no CP936 character, for as long as the text lasts. The engine
// runs on these codes, in which every cell is exactly two bytes, and the result is turned back.
// So for a text of characters with two-byte CP936 codes (and printable ASCII, for the layout and
// the staircase, which widen it), with line breaks only as "\r\n", the result is exactly the
// CP936 result turned into UTF-8. The conversion to traditional characters keeps every line end
// as it came instead: it changes characters, never the bytes around them.
//
// Sizes are 64-bit on every target (WebAssembly's size_t has 32 bits): a coded text or a result
// whose UTF-8 would pass kMaxTextLength is refused before it is allocated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillora/classical.h"
#include "quillora/slanted.h"
#include "quillora/text.h"

namespace quillora {

// Codes UTF-8 texts for the engine and turns its results back. One coder serves one run of a
// generator: its text, the generator's other texts (a marker, a separator, a per-column count)
// and the result share the codes of the characters outside CP936.
class Utf8Cells {
 public:
  // How the characters of a text become cells.
  enum class Mode {
    kText,   // printable ASCII stays one byte, for generators that widen it first; every other
             // character a cell
    kCells,  // every character a cell, ASCII too
    kWhole,  // a text that is not cut into cells (a marker, a separator): ASCII stays as it is
  };
  // What becomes of a text's line ends.
  enum class LineEnds {
    kBreaks,  // "\n" and "\r\n" are both a line break, coded "\r\n"
    kKept,    // each stays as it came ("\n" a byte of its own), for a conversion: decoded with
              // "\r\n" as the line end, the text's own line ends are back
  };
  enum class Status {
    kOk,
    kInvalidUtf8,        // at `at`
    kTooManyCharacters,  // more different characters outside CP936 than there are codes
    kTooLong,            // the coded text would be longer than kMaxTextLength
  };
  struct Coded {
    Status status = Status::kOk;
    std::size_t at = 0;        // kInvalidUtf8: the byte offset of the first invalid sequence
    std::uint64_t length = 0;  // kTooLong: the length the coded text would have
  };

  Utf8Cells();

  // Codes `utf8` into `codes` (replacing what it held); with kBreaks, "\n" and "\r\n" become
  // "\r\n".
  Coded Encode(std::string_view utf8, Mode mode, Text& codes,
               LineEnds line_ends = LineEnds::kBreaks);
  // The UTF-8 of coded text (a generator's result), each "\r\n" written as `line_end`; no result
  // (kTooLarge) when it would be longer than kMaxTextLength, found before anything is allocated.
  MaybeText Decode(TextView codes, std::string_view line_end) const;
  // The length of that UTF-8, whatever it is.
  std::uint64_t DecodedSize(TextView codes, std::string_view line_end) const;

  // How many different characters outside CP936 one coder can hold.
  static std::size_t Capacity();

 private:
  // The code of a character outside CP936, given at its first use; 0 when none is left.
  std::uint16_t CodeOf(std::string_view cluster);
  // The same from the hash table; `head` is the cluster's first eight bytes.
  std::uint16_t Lookup(std::string_view cluster, std::uint64_t head);
  // Codes a valid text cluster by cluster into `out` (which counts or writes); false when the
  // codes run out.
  template <class Sink>
  bool Walk(std::string_view utf8, Mode mode, bool keep_line_ends, Sink& out);
  // Hands the pieces of the UTF-8 of coded text to `out`, in order.
  template <class Sink>
  void VisitDecoded(TextView codes, std::string_view line_end, Sink& out) const;

  struct Entry {
    std::size_t at, length;  // the cluster's bytes in clusters_
    std::uint64_t head;      // its first eight bytes (zeros after a shorter one)
  };
  std::string clusters_;        // the UTF-8 of every character given a code, one after another
  std::vector<Entry> entries_;  // by code number
  // Hash table: entry number + 1, or 0 for a free slot. Its hash is keyed with a random key per
  // process, so that no text can choose clusters that all land in one run of slots; the codes are
  // given in order of first use, whatever the key.
  std::vector<std::uint32_t> slots_;
  std::uint64_t key_[2];
  // The codes of short clusters met lately, by a hash of their bytes; length 0 for none.
  struct Recent {
    std::uint64_t head = 0;
    std::uint16_t length = 0, code = 0;
  };
  std::array<Recent, 256> recent_{};
};

// What a generator makes of UTF-8 text: the result, or no result and why (with, for a text the
// coder refused, the coder's status and the text it names).
struct Utf8Outcome {
  Utf8Cells::Status status = Utf8Cells::Status::kOk;
  std::size_t at = 0;  // kInvalidUtf8: the byte offset in the text it names
  enum class Field { kText, kPerColumn, kMarker, kSeparator } field = Field::kText;
  bool has_result = false;
  std::string text;  // the result, when there is one
  NoResult why = NoResult::kTooLarge;  // without a result: why
};

// The generators of quillora/slanted.h, classical.h and decorate.h on UTF-8: same options, same
// refusals, and no result where the UTF-8 result would be longer than kMaxTextLength. In
// ClassicalOptions the separator is UTF-8 too. Line breaks of the result are written as
// `line_end`.
Utf8Outcome SlantedTextUtf8(std::string_view text, const SlantedOptions& options,
                            std::string_view line_end = "\n");
Utf8Outcome ClassicalLayoutUtf8(std::string_view text, std::string_view per_column,
                                const ClassicalOptions& options, std::string_view line_end = "\n");
Utf8Outcome DecorateTextUtf8(std::string_view text, std::string_view marker,
                             std::string_view line_end = "\n");
// The conversion of traditional.h on UTF-8: the text with its characters turned into traditional
// ones and every other byte as it was (each line end as it came, a byte-order mark).
Utf8Outcome ToTraditionalUtf8(std::string_view text);

}  // namespace quillora
