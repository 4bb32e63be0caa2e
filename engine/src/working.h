// The working text of the slanted text and the classical layout, produced in one walk over the
// input instead of one intermediate text per step: traditional characters (optional), full
// width, line breaks removed, spaces removed (optional), vertical punctuation (optional). Each
// step keeps the character boundaries of the walking rule, so a single walk over the input's
// characters gives exactly what the steps give one after another. It is read in chunks, so no
// text of its size is built.
#pragma once

#include <cstddef>
#include <functional>

#include "fast.h"
#include "quillora/text.h"

namespace quillora::detail {

struct WorkingSteps {
  bool traditional = false;
  bool remove_spaces = false;
  bool vertical = false;  // vertical punctuation, after everything else
};

class WorkingText {
 public:
  WorkingText(TextView input, WorkingSteps steps);

  // The byte length of the whole working text.
  std::size_t Length() const;
  // Calls on_line(bytes) with the working text's length of each line of the input, the lines as
  // SplitText cuts them at "\r\n" (no line after a break at the very end).
  void LineLengths(const std::function<void(std::size_t)>& on_line) const;

  // Writes the next bytes of the working text into out, exactly `want` of them unless the text
  // ends first; returns how many.
  std::size_t Read(unsigned char* out, std::size_t want) { return ReadOn(out, want, false); }

  // The same a line at a time: ReadLine stops at the end of the current line as at the end of
  // the text. Exhausted says whether the current line has nothing more to give (it walks what
  // is left of it, which may hold no working text: removed spaces, a dangling lead byte);
  // NextLine, once the current line is exhausted, starts the next one, false when there is none.
  std::size_t ReadLine(unsigned char* out, std::size_t want) { return ReadOn(out, want, true); }
  bool Exhausted();
  bool NextLine();

 private:
  std::size_t ReadOn(unsigned char* out, std::size_t want, bool stop_at_line_end);
  // The working text's length; at every line break, on_break(length so far) when given.
  std::size_t Count(const std::function<void(std::size_t)>* on_break, bool& ends_on_break) const;

  const unsigned char* s_;
  std::size_t n_;
  WorkingSteps steps_;
  const std::uint16_t* pairs_;  // what two-byte characters become; null for themselves
  const std::uint16_t* wide_;   // what printable ASCII becomes, when not its full-width form
  bool patch_only_;             // pairs_ changes only characters with lead A1 or A3
  std::size_t at_ = 0;
  bool line_ended_ = false;   // ReadLine has met the end of the current line
  unsigned char pending_[2];  // bytes of a character that did not fit the last Read
  std::size_t pending_count_ = 0;
};

}  // namespace quillora::detail
