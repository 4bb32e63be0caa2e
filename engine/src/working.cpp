#include "working.h"

#include <array>
#include <bit>
#include <cstring>

#include "walk.h"

namespace quillora::detail {

namespace {

// The full-width forms of printable ASCII, then their vertical forms, as little-endian words.
const std::uint16_t* VerticalWideTable() {
  static const auto table = [] {
    std::array<std::uint16_t, 128> t{};
    const std::uint16_t* vertical = VerticalPairTable(false);
    for (unsigned b = 0x20; b < 0x7F; ++b) {
      t[b] = vertical[FullWidthLead(static_cast<unsigned char>(b)) |
                      FullWidthTrail(static_cast<unsigned char>(b)) << 8];
    }
    return t;
  }();
  return table.data();
}

}  // namespace

WorkingText::WorkingText(TextView input, WorkingSteps steps)
    : s_(Bytes(input)),
      n_(input.size()),
      steps_(steps),
      pairs_(steps.vertical      ? VerticalPairTable(steps.traditional)
             : steps.traditional ? TraditionalPairTable()
                                 : nullptr),
      wide_(steps.vertical ? VerticalWideTable() : nullptr),
      patch_only_(steps.vertical && !steps.traditional) {}

// One character of the input at s[i] (i < n): passes its 0 to 2 working bytes to emit and
// advances i; true when it was a line break. The walks keep their state in locals, which the
// compiler holds in registers.
template <class Emit>
inline bool Step(const unsigned char* s, std::size_t n, std::size_t& i, bool remove_spaces,
                 const std::uint16_t* pairs, const std::uint16_t* wide, Emit&& emit) {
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
    } else if (wide) {
      emit(static_cast<unsigned char>(wide[b]), static_cast<unsigned char>(wide[b] >> 8), 2);
    } else {
      emit(FullWidthLead(b), FullWidthTrail(b), 2);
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

namespace {

// The per-block facts the walks need. Blocks follow one another every 64 bytes; what crosses
// from one to the next is whether byte 0 is the trail of the block before's last lead, or the
// LF of a line break whose CR ended the block before. A block is taken only with a byte after it.
struct WorkingBlock {
  BlockChars c;
  std::uint64_t printable;  // one-byte characters with a full-width form
  std::uint64_t breaks;     // "\r\n" starting here
  std::uint64_t gone;       // bytes that give nothing: line breaks, and what remove spaces deletes
  std::uint64_t dropped;    // spaces and leads of A1 A1, when spaces are removed

  WorkingBlock(const unsigned char* p, bool trail_first, bool lf_first, bool remove_spaces)
      : c(ScanBlock(p, trail_first)) {
    printable = c.singles & PrintableMask(p);
    breaks = LineBreaks(p, c, p[64]) & ~static_cast<std::uint64_t>(lf_first);
    dropped = 0;
    if (remove_spaces) {
      const std::uint64_t a1 = EqualMask<0xA1>(p);
      const std::uint64_t a1_after = (a1 >> 1) | (static_cast<std::uint64_t>(p[64] == 0xA1) << 63);
      dropped = (printable & EqualMask<' '>(p)) | (c.leads & a1 & a1_after);
    }
    gone = breaks | (breaks << 1) | dropped | static_cast<std::uint64_t>(lf_first);
  }
  bool ends_in_break() const { return (breaks >> 63) != 0; }
  // Working bytes of the characters that start at the bits of `range`: two for a lead or a
  // widened byte, one for a control byte, none for what is gone.
  std::size_t Bytes(std::uint64_t range) const {
    const std::uint64_t two = (c.leads | printable) & ~gone, one = c.singles & ~printable & ~gone;
    return 2 * detail::Bits(two & range) + detail::Bits(one & range);
  }
};

// Bits 0 to k - 1.
inline std::uint64_t Below(int k) { return k >= 64 ? ~0ull : (1ull << k) - 1; }

}  // namespace

std::size_t WorkingText::Count(const std::function<void(std::size_t)>* on_break,
                               bool& ends_on_break) const {
  const unsigned char* s = s_;
  const std::size_t n = n_;
  const bool remove_spaces = steps_.remove_spaces;
  std::size_t length = 0, i = 0;
  bool trail_first = false, lf_first = false;
  ends_on_break = false;
  // No pair converts to the ideographic space, so the spaces are those of the input.
  for (; i + 65 <= n; i += 64) {
    const WorkingBlock b(s + i, trail_first, lf_first, remove_spaces);
    std::uint64_t left = ~0ull;  // bits not counted yet
    if (on_break) {
      for (std::uint64_t m = b.breaks; m; m &= m - 1) {
        const int at = LowestBit(m);
        length += b.Bytes(left & Below(at));
        left &= ~Below(at + 2);
        (*on_break)(length);
      }
    }
    length += b.Bytes(left);
    trail_first = b.c.last_is_lead;
    lf_first = b.ends_in_break();
  }
  if (trail_first || lf_first) ++i;  // taken with the block before
  ends_on_break = lf_first && i == n;
  const auto count = [&length](unsigned char, unsigned char, int k) { length += k; };
  while (i < n) {
    const bool line_break = Step(s, n, i, remove_spaces, pairs_, wide_, count);
    if (line_break && on_break) (*on_break)(length);
    ends_on_break = line_break && i == n;
  }
  return length;
}

std::size_t WorkingText::Length() const {
  bool ends_on_break;
  return Count(nullptr, ends_on_break);
}

void WorkingText::LineLengths(const std::function<void(std::size_t)>& on_line) const {
  std::size_t line_start = 0;
  const std::function<void(std::size_t)> on_break = [&](std::size_t length) {
    on_line(length - line_start);
    line_start = length;
  };
  bool ends_on_break;
  const std::size_t length = Count(&on_break, ends_on_break);
  // The text after the last line break is a line unless it is empty.
  if (n_ > 0 && !ends_on_break) on_line(length - line_start);
}

std::size_t WorkingText::ReadOn(unsigned char* out, std::size_t want, bool stop_at_line_end) {
  std::size_t o = 0;
  while (pending_count_ > 0 && o < want) {
    out[o++] = pending_[0];
    pending_[0] = pending_[1];
    --pending_count_;
  }
  if (stop_at_line_end && line_ended_) return o;
  const unsigned char* s = s_;
  const std::size_t n = n_;
  const bool remove_spaces = steps_.remove_spaces;
  const std::uint16_t* pairs = pairs_;
  std::size_t i = at_;
  bool trail_first = false, lf_first = false;
  // Whole blocks while their output (at most two bytes a byte, and a trail) surely fits, with
  // room on both sides for the fixed 64-byte copies' overrun.
  for (; i + 144 <= n && o + 208 <= want; i += 64) {
    const WorkingBlock b(s + i, trail_first, lf_first, remove_spaces);
    const unsigned char* p = s + i;
    std::size_t end = 64 + (b.c.last_is_lead ? 1 : 0);
    std::size_t from = trail_first ? 1 : 0;
    std::uint64_t specials = b.c.singles | b.dropped;
    // A line that ends in this block: its characters up to the break, then stop after it.
    const int line_end = stop_at_line_end && b.breaks ? LowestBit(b.breaks) : -1;
    if (line_end >= 0) {
      end = static_cast<std::size_t>(line_end);
      specials &= Below(line_end);
    }
    trail_first = b.c.last_is_lead;
    lf_first = b.ends_in_break();
    // Vertical forms alone change only characters with lead A1 or A3: copy, then patch those.
    const std::uint64_t patch =
        patch_only_
            ? b.c.leads & (EqualMask<0xA1>(p) | EqualMask<0xA3>(p)) & Below(static_cast<int>(end))
            : 0;
    if (specials == 0 && (!pairs || patch_only_)) {
      // Only two-byte characters.
      Copy64(out + o, p + from);
      for (std::uint64_t m = patch; m; m &= m - 1) {
        const int k = LowestBit(m);
        const std::uint16_t pair = pairs[Load2(p + k)];
        std::memcpy(out + o + (static_cast<std::size_t>(k) - from), &pair, 2);
      }
      o += end - from;
    } else {
      // Bytes [from, to) are whole two-byte characters.
      const auto pairs_to = [&](std::size_t to) {
        if (!pairs || patch_only_) {
          Copy64(out + o, p + from);
          const std::uint64_t span = Below(static_cast<int>(to)) & ~Below(static_cast<int>(from));
          for (std::uint64_t m = patch & span; m; m &= m - 1) {
            const int k = LowestBit(m);
            const std::uint16_t pair = pairs[Load2(p + k)];
            std::memcpy(out + o + (static_cast<std::size_t>(k) - from), &pair, 2);
          }
          o += to - from;
          return;
        }
        for (std::size_t k = from; k < to; k += 2, o += 2) {
          const std::uint16_t pair = pairs[Load2(p + k)];
          std::memcpy(out + o, &pair, 2);
        }
      };
      while (specials) {
        const int at = LowestBit(specials);
        specials &= specials - 1;
        pairs_to(static_cast<std::size_t>(at));
        const std::uint64_t bit = 1ull << at;
        const unsigned char c = p[at];
        // A one-byte character (or a dropped pair's lead): its full-width form, itself, or
        // nothing.
        const bool wide = (b.printable & bit) != 0;
        if (wide && wide_) {
          std::memcpy(out + o, wide_ + c, 2);
        } else {
          out[o] = wide ? FullWidthLead(c) : c;
          out[o + 1] = FullWidthTrail(c);
        }
        o += (b.gone & bit) ? 0 : (wide ? 2 : 1);
        from = static_cast<std::size_t>(at) + ((b.c.leads & bit) ? 2 : 1);
      }
      if (from < end) pairs_to(end);
    }
    if (line_end >= 0) {
      at_ = i + static_cast<std::size_t>(line_end) + 2;
      line_ended_ = true;
      return o;
    }
  }
  if (trail_first || lf_first) ++i;  // taken with the block before
  const auto put = [&](unsigned char lead, unsigned char trail, int k) {
    out[o] = lead;
    out[o + 1] = trail;
    o += static_cast<std::size_t>(k);
  };
  while (i < n && o + 2 <= want) {
    if (Step(s, n, i, remove_spaces, pairs, wide_, put) && stop_at_line_end) {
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
      const bool line_break = Step(s, n, i, remove_spaces, pairs, wide_,
                                   [&](unsigned char lead, unsigned char trail, int k) {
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
  while (!line_ended_ && at_ < n_) {
    const bool line_break = Step(s_, n_, at_, steps_.remove_spaces, pairs_, wide_,
                                 [this](unsigned char lead, unsigned char trail, int k) {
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
  if (at_ >= n_) return false;  // no line after a break at the very end
  line_ended_ = false;
  return true;
}

}  // namespace quillora::detail
