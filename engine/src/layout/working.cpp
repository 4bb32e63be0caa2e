#include "working.h"

#include <array>
#include <cstring>
#include <iterator>

#include "text/walk.h"

namespace quillora::detail {

namespace {

// What each byte below 0x80 becomes in the working text, as a word: its full-width form when
// printable, itself otherwise; then the same with the vertical forms.
const std::uint16_t* SingleWordTable(bool vertical) {
  static const auto tables = [] {
    std::array<std::array<std::uint16_t, 256>, 2> t{};
    const std::uint16_t* forms = VerticalPairTable(false);
    for (unsigned b = 0; b < 0x80; ++b) {
      const auto c = static_cast<unsigned char>(b);
      t[0][b] = HasFullWidthForm(c) ? PairIndex(FullWidthLead(c), FullWidthTrail(c)) : c;
      t[1][b] = HasFullWidthForm(c) ? forms[t[0][b]] : c;
    }
    return t;
  }();
  return tables[vertical ? 1 : 0].data();
}

}  // namespace

WorkingText::WorkingText(TextView input, WorkingSteps steps)
    : params_{.s = Bytes(input),
              .n = input.size(),
              .remove_spaces = steps.remove_spaces,
              .pairs = steps.vertical      ? VerticalPairTable(steps.traditional)
                       : steps.traditional ? TraditionalPairTable()
                                           : nullptr,
              .singles = SingleWordTable(steps.vertical),
              .vertical = steps.vertical && !steps.traditional ? &VerticalShuffleRows() : nullptr} {}

// One character of the input at s[i] (i < n): passes its 0 to 2 working bytes to emit and
// advances i; true when it was a line break. The walks keep their state in locals, which the
// compiler holds in registers.
template <class Emit>
inline bool Step(const WorkingParams& params, std::size_t& i, Emit&& emit) {
  const unsigned char* s = params.s;
  const std::size_t n = params.n;
  const bool remove_spaces = params.remove_spaces;
  const std::uint16_t* pairs = params.pairs;
  const unsigned char b = s[i];
  if (b < 0x80) {
    if (b == '\r' && i + 1 < n && s[i + 1] == '\n') {
      i += 2;  // a line break: removed
      return true;
    }
    if (!HasFullWidthForm(b)) {
      emit(b, 0, 1);  // control bytes stay single
    } else if (b == ' ' && remove_spaces) {
      // removed with the other spaces
    } else {
      emit(static_cast<unsigned char>(params.singles[b]), static_cast<unsigned char>(params.singles[b] >> 8),
           2);
    }
    ++i;
    return false;
  }
  if (i + 1 >= n) {
    i = n;  // a dangling lead byte: dropped by the full-width step
    return false;
  }
  std::uint16_t pair = Load2(s + i);
  if (pairs) pair = pairs[pair];
  const unsigned char lead = pair & 0xFF, trail = pair >> 8;
  if (!(remove_spaces && lead == 0xA1 && trail == 0xA1)) emit(lead, trail, 2);
  i += 2;
  return false;
}

std::size_t WorkingText::Count(const BreakSink* on_break, bool& ends_on_break) const {
  // The blocks' line breaks, a thousand at a time.
  std::size_t lengths[1024];
  BreakLengths breaks{lengths, std::size(lengths), 0, false};
  bool break_last;
  std::size_t i = 0, length = 0;
  for (;;) {
    breaks.count = 0;
    breaks.full = false;
    const Progress blocks =
        ActiveKernel().working_count(params_, i, on_break ? &breaks : nullptr, break_last);
    for (std::size_t k = 0; k < breaks.count; ++k) {
      on_break->on_break(on_break->context, length + lengths[k]);
    }
    i = blocks.i;
    length += blocks.o;
    if (!breaks.full) break;
  }
  ends_on_break = break_last && i == params_.n;
  const auto count = [&length](unsigned char, unsigned char, int k) { length += k; };
  while (i < params_.n) {
    const bool line_break = Step(params_, i, count);
    if (line_break && on_break) on_break->on_break(on_break->context, length);
    ends_on_break = line_break && i == params_.n;
  }
  return length;
}

std::size_t WorkingText::Length() const {
  bool ends_on_break;
  return Count(nullptr, ends_on_break);
}

std::size_t WorkingText::ReadOn(unsigned char* out, std::size_t want, const LineEnds* lines) {
  const bool stop_at_line_end = lines != nullptr;
  std::size_t o = 0;
  while (pending_count_ > 0 && o < want) {
    out[o++] = pending_[0];
    pending_[0] = pending_[1];
    --pending_count_;
  }
  if (stop_at_line_end && line_ended_) return o;
  const std::size_t n = params_.n;
  bool ended;
  const Progress blocks = ActiveKernel().working_read(params_, at_, out + o, want - o, lines, ended);
  std::size_t i = blocks.i;
  o += blocks.o;
  if (ended) {
    at_ = i;
    line_ended_ = true;
    return o;
  }
  const auto put = [&](unsigned char lead, unsigned char trail, int k) {
    out[o] = lead;
    out[o + 1] = trail;
    o += static_cast<std::size_t>(k);
  };
  while (i < n && o + 2 <= want) {
    if (Step(params_, i, put) && stop_at_line_end) {
      at_ = i;
      line_ended_ = true;
      return o;
    }
  }
  if (o < want && i < n) {
    // One byte of room left: the next character goes in part, its rest waits for the next Read.
    unsigned char bytes[2];
    int count = 0;
    while (count == 0 && i < n) {
      const bool line_break = Step(params_, i, [&](unsigned char lead, unsigned char trail, int k) {
        bytes[0] = lead;
        bytes[1] = trail;
        count = k;
      });
      if (line_break && stop_at_line_end) {
        line_ended_ = true;
        break;
      }
    }
    if (count > 0) out[o++] = bytes[0];
    if (count == 2) pending_[pending_count_++] = bytes[1];
  }
  at_ = i;
  if (i >= n) line_ended_ = true;
  return o;
}

bool WorkingText::Exhausted() {
  if (pending_count_ > 0) return false;
  while (!line_ended_ && at_ < params_.n) {
    const bool line_break = Step(params_, at_, [this](unsigned char lead, unsigned char trail, int k) {
      pending_[0] = lead;
      pending_[1] = trail;
      pending_count_ = static_cast<std::size_t>(k);
    });
    if (pending_count_ > 0) return false;
    if (line_break) line_ended_ = true;
  }
  line_ended_ = true;
  return true;
}

bool WorkingText::NextLine() {
  if (at_ >= params_.n) return false;  // no line after a break at the very end
  line_ended_ = false;
  return true;
}

}  // namespace quillora::detail
