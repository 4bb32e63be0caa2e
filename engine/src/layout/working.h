// The working text of the slanted text and the classical layout, produced in one walk over the
// input instead of one intermediate text per step: traditional characters (optional), full
// width, line breaks removed, spaces removed (optional), vertical punctuation (optional). Each
// step keeps the character boundaries of the walking rule, so a single walk over the input's
// characters gives exactly what the steps give one after another. It is read in chunks, so no
// text of its size is built.
#pragma once

#include <cstddef>

#include "text/fast.h"
#include "kernels/kernels.h"
#include "quillora/text.h"

namespace quillora::detail {

struct WorkingSteps {
  bool traditional = false;
  bool remove_spaces = false;
  bool vertical = false;  // vertical punctuation, after everything else
};

// Called at every line break the working text's count passes, with the length so far.
struct BreakSink {
  void (*on_break)(void* context, std::size_t length);
  void* context;
};

class WorkingText {
 public:
  WorkingText(TextView input, WorkingSteps steps);

  // The byte length of the whole working text.
  std::size_t Length() const;
  // Calls on_line(bytes) with the working text's length of each line of the input, the lines as
  // SplitText cuts them at "\r\n" (no line after a break at the very end).
  template <class OnLine>
  void LineLengths(OnLine&& on_line) const {
    struct Lines {
      OnLine& on_line;
      std::size_t start = 0;
    } lines{on_line};
    const BreakSink on_break{[](void* context, std::size_t length) {
                               auto& l = *static_cast<Lines*>(context);
                               l.on_line(length - l.start);
                               l.start = length;
                             },
                             &lines};
    bool ends_on_break;
    const std::size_t length = Count(&on_break, ends_on_break);
    // The text after the last line break is a line unless it is empty.
    if (params_.n > 0 && !ends_on_break) on_line(length - lines.start);
  }

  // Writes the next bytes of the working text into out, exactly `want` of them unless the text
  // ends first; returns how many.
  std::size_t Read(unsigned char* out, std::size_t want) { return ReadOn(out, want, nullptr); }

  // The same a line at a time: ReadLine hands every line end it passes to `lines` (kernels.h),
  // which pads the line or ends the read there, and stops at the end of a line that `lines` has
  // no room for, or that it meets itself, as at the end of the text. Exhausted says whether the
  // current line has nothing more to give (it walks what is left of it, which may hold no
  // working text: removed spaces, a dangling lead byte); NextLine, once the current line is
  // exhausted, starts the next one, false when there is none.
  std::size_t ReadLine(unsigned char* out, std::size_t want, const LineEnds& lines) {
    return ReadOn(out, want, &lines);
  }
  bool Exhausted();
  bool NextLine();

 private:
  std::size_t ReadOn(unsigned char* out, std::size_t want, const LineEnds* lines);
  // The working text's length; at every line break, on_break(length so far) when given.
  std::size_t Count(const BreakSink* on_break, bool& ends_on_break) const;

  WorkingParams params_;  // the input, and what each of its characters becomes
  std::size_t at_ = 0;
  bool line_ended_ = false;   // ReadLine has met the end of the current line
  unsigned char pending_[2];  // bytes of a character that did not fit the last Read
  std::size_t pending_count_ = 0;
};

}  // namespace quillora::detail
