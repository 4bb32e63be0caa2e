#include "quillora/classical.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "text/walk.h"
#include "working.h"

namespace quillora {

namespace {

// Cells held at once while a block of columns is transposed: small enough for the second-level
// cache (1.25 to 2 MiB a core on current x86-64), large enough that every row of tall columns gets
// a run of cells long enough to stream to (with 1000 rows, a kilobyte each), and the only memory
// the layout takes besides its result.
constexpr std::size_t kBlockBytes = 1024 * 1024;

// Short pieces are written as one store of a whole word, which runs past them into what is
// written next (or into the result's slack at its end).
constexpr std::size_t kWordStore = 8;
// A separator short enough to go with the cell before it in one word store.
constexpr std::int64_t kShortSeparator = kWordStore - 2;
// A padding short enough to be one store of this many blanks.
constexpr std::size_t kShortPadding = 16;

// Where the cells go in the result. Every cell has a slot of two bytes; a cell of one byte (the
// odd last byte of a column's text) leaves a zero byte after it, a hole, which no text holds and
// which is taken out once the page is written. Row j starts
// at j * RowSize(); in it the column at display position p starts at p * Slot(), followed by the
// separator unless it is the last.
struct Page {
  std::int64_t rows;       // H
  std::int64_t columns;    // C
  std::int64_t separator;  // its byte length
  bool left_to_right;

  std::int64_t Slot() const { return 2 + separator; }
  std::int64_t RowSize() const { return 2 * columns + separator * (columns - 1) + 2; }
  std::int64_t Size() const { return rows * RowSize(); }
  std::int64_t Position(std::int64_t c) const { return left_to_right ? c : columns - 1 - c; }
  std::int64_t CellAt(std::int64_t c, std::int64_t j) const {
    return j * RowSize() + Position(c) * Slot();
  }
};

// Whether half width applies cell by cell (with the layout options) rather than to the page.
bool HalvesCells(const ClassicalOptions& options) {
  return !options.full_width && HasLayoutOptions(options);
}

// The cells of the page column after column, from the start of the text, every column exactly
// `rows` cells: the working text, then blanks. Joined, the working text of the whole input runs
// on from column to column; with line columns, each line's working text starts a column of its
// own.
class CellSource {
 public:
  CellSource(TextView input, const ClassicalOptions& options, std::int64_t rows)
      : steps_{.traditional = options.traditional,
               .remove_spaces = options.remove_spaces,
               .vertical = options.vertical_punctuation},
        rows_(rows),
        // Cell by cell half width takes place once the page is written: until then a blank cell
        // is marked by two zero bytes, which no text holds.
        blank_(HalvesCells(options)        ? '\0'
               : options.full_width_blanks ? '\xA1'
                                           : ' '),
        joined_(!options.line_columns),
        text_(input, steps_) {}
  CellSource(const CellSource&) = delete;  // the kernels hold its address
  CellSource& operator=(const CellSource&) = delete;

  // Writes the next `cells` cells into out (two bytes each); returns how many holes they hold.
  std::int64_t Fill(unsigned char* out, std::int64_t cells) {
    if (joined_) return Finish(out, text_.Read(out, 2 * static_cast<std::size_t>(cells)), cells);
    buffer_ = out;
    room_ = 2 * static_cast<std::size_t>(cells);
    first_row_ = at_row_;
    line_start_ = 0;
    holes_ = 0;
    std::size_t o = 0;
    while (o < room_) {
      if (between_lines_) {  // always at the top of a column
        text_.NextLine();
        between_lines_ = false;
        line_start_ = o;
      }
      // A line's text runs on from column to column like the joined text does, in one read,
      // and so do the lines after it while their padding fits (PadLine).
      o += text_.ReadLine(out + o, room_ - o, line_ends_);
      if (o == room_) {
        at_row_ = RowAt(o);
        between_lines_ = at_row_ == 0 && text_.Exhausted();
        break;
      }
      // The line ends here: padded to its foot, or to the end of the cells.
      o = Pad(o, std::min(Foot(o), room_));
      at_row_ = RowAt(o);
      between_lines_ = at_row_ == 0;
    }
    return holes_;
  }

 private:
  // With line columns: the row of byte o of the cells.
  std::int64_t RowAt(std::size_t o) const {
    return (first_row_ + static_cast<std::int64_t>(o / 2)) % rows_;
  }
  // Where the padding of the line that ends at byte `end` ends: the foot of the line's last
  // column, or for an empty line at the top of a column, of a whole blank column.
  std::size_t Foot(std::size_t end) const {
    // A line starts at the top of a column, but for the one going on from the cells before these.
    const std::int64_t top = line_start_ == 0 ? first_row_ : 0;
    const std::int64_t used = top + static_cast<std::int64_t>((end - line_start_ + 1) / 2);
    const std::int64_t foot = std::max<std::int64_t>(1, (used + rows_ - 1) / rows_) * rows_;
    return line_start_ + 2 * static_cast<std::size_t>(foot - top);
  }
  // An odd last byte's hole, then blanks, from `end` to `to`; the next line starts there. With
  // room after `to`, a short padding (most are: half a column on average) is one store.
  std::size_t Pad(std::size_t end, std::size_t to, bool room_after = false) {
    if (end % 2) {
      buffer_[end++] = 0;
      ++holes_;
    }
    if (room_after && to - end <= kShortPadding) {
      char blanks[kShortPadding];
      std::memset(blanks, blank_, sizeof blanks);
      std::memcpy(buffer_ + end, blanks, sizeof blanks);
    } else if (end < to) {
      std::memset(buffer_ + end, blank_, to - end);
    }
    line_start_ = to;
    return to;
  }
  // The kernels' call at a line end they pass: the padding, when it leaves them room.
  static std::size_t PadLine(void* context, unsigned char* end) {
    auto& self = *static_cast<CellSource*>(context);
    const auto at = static_cast<std::size_t>(end - self.buffer_);
    const std::size_t foot = self.Foot(at);
    if (foot > self.room_ || self.room_ - foot < detail::kWriteSlack) return detail::kNoRoom;
    return self.Pad(at, foot, true) - at;
  }

  // The `got` bytes of text at out become cells: an odd last byte followed by a hole, then blanks
  // up to `cells`.
  std::int64_t Finish(unsigned char* out, std::size_t got, std::int64_t cells) {
    std::int64_t holes = 0;
    if (got % 2) {
      out[got++] = 0;
      ++holes;
    }
    const std::size_t room = 2 * static_cast<std::size_t>(cells);
    if (got < room) std::memset(out + got, blank_, room - got);
    return holes;
  }

  detail::WorkingSteps steps_;
  std::int64_t rows_;
  char blank_;
  bool joined_;
  detail::WorkingText text_;
  std::int64_t at_row_ = 0;     // with line columns: where the current column has got to
  bool between_lines_ = false;  // ... and whether its line has ended
  const detail::LineEnds line_ends_{&CellSource::PadLine, this};
  unsigned char* buffer_ = nullptr;  // ... and during a Fill: its cells
  std::size_t room_ = 0;
  std::int64_t first_row_ = 0;  // the row of the first of them
  std::size_t line_start_ = 0;  // where the current line's cells began (or the first cell)
  std::int64_t holes_ = 0;
};

// Cells [first, first + count) of the columns in `block` (column after column, `rows` cells
// each) to their places in every row.
void WriteColumns(const Page& g, std::int64_t first, std::int64_t count, const unsigned char* block,
                  TextView separator, char* out) {
  const std::int64_t column_bytes = 2 * g.rows;
  if (g.separator == 0) {
    // Neighbours in the text are neighbours in the row: runs of cells, read across columns.
    const unsigned char* src = block + (g.left_to_right ? 0 : (count - 1) * column_bytes);
    char* dst = out + g.CellAt(g.left_to_right ? first : first + count - 1, 0);
    detail::ActiveKernel().columns_to_rows(
        src, g.left_to_right ? column_bytes : -column_bytes, static_cast<std::size_t>(g.rows),
        static_cast<std::size_t>(count), reinterpret_cast<unsigned char*>(dst),
        static_cast<std::size_t>(g.RowSize()));
    return;
  }
  // With a separator: a short one goes with each cell as one eight-byte store, which the next
  // cells of the run write over; the run's last cells, whose stores would reach a neighbour of
  // another block, are written exactly. A long one is in place already.
  const std::int64_t step = g.left_to_right ? column_bytes : -column_bytes;
  const bool short_separator = g.separator <= kShortSeparator;
  // Slots after the store's own that it touches.
  const std::int64_t reach = (static_cast<std::int64_t>(kWordStore) + g.Slot() - 1) / g.Slot() - 1;
  std::uint64_t with_separator = 0;
  if (short_separator)
    std::memcpy(reinterpret_cast<char*>(&with_separator) + 2, separator.data(), separator.size());
  for (std::int64_t j = 0; j < g.rows; ++j) {
    const unsigned char* src = block + 2 * j + (g.left_to_right ? 0 : (count - 1) * column_bytes);
    char* dst = out + g.CellAt(g.left_to_right ? first : first + count - 1, j);
    std::int64_t k = 0;
    if (short_separator) {
      for (; k + reach < count; ++k, dst += g.Slot(), src += step) {
        std::uint16_t cell;
        std::memcpy(&cell, src, 2);
        const std::uint64_t word = with_separator | cell;
        std::memcpy(dst, &word, sizeof word);
      }
    }
    for (; k < count; ++k, dst += g.Slot(), src += step) {
      std::memcpy(dst, src, 2);
      // The separator after the run's last cell, unless it ends the row.
      if (short_separator && dst + 2 < out + (j + 1) * g.RowSize() - 2) {
        std::memcpy(dst + 2, separator.data(), separator.size());
      }
    }
  }
}

// The separators of every row, between the slots of its cells, before the cells are written. A
// short separator goes as one eight-byte store: what it covers past the separator is written
// afterwards (cells, line ends) or lies past the page's end in `end`'s slack.
void WriteSeparators(const Page& g, TextView separator, char* out, const char* end) {
  const std::size_t s = separator.size();
  char word[kWordStore] = {};
  std::memcpy(word, separator.data(), std::min(s, kWordStore));
  for (std::int64_t j = 0; j < g.rows; ++j) {
    char* p = out + j * g.RowSize() + 2;
    for (std::int64_t k = 0; k + 1 < g.columns; ++k, p += g.Slot()) {
      if (s <= kWordStore && p + kWordStore <= end) {
        std::memcpy(p, word, kWordStore);
      } else {
        std::memcpy(p, separator.data(), s);
      }
    }
  }
}

// Columns too long to hold two of them at once: every cell straight to its place (the rows are
// short then, so the places are near one another).
std::int64_t ScatterColumns(const Page& g, CellSource& cells, char* out) {
  std::vector<unsigned char> chunk(kBlockBytes);
  const std::int64_t per_chunk = static_cast<std::int64_t>(kBlockBytes / 2);
  std::int64_t holes = 0;
  for (std::int64_t c = 0; c < g.columns; ++c) {
    for (std::int64_t j = 0; j < g.rows; j += per_chunk) {
      const std::int64_t count = std::min(per_chunk, g.rows - j);
      holes += cells.Fill(chunk.data(), count);
      for (std::int64_t k = 0; k < count; ++k) {
        std::memcpy(out + g.CellAt(c, j + k), chunk.data() + 2 * k, 2);
      }
    }
  }
  return holes;
}

// Takes the zero bytes out of p[0, n); returns the new length. Words without a zero byte move
// whole.
std::size_t RemoveHoles(char* p, std::size_t n) {
  auto* bytes = reinterpret_cast<unsigned char*>(p);
  std::size_t from = 0, to = 0;
  for (; from + 8 <= n; from += 8) {
    const std::uint64_t v = detail::Load8(bytes + from);
    if (!detail::HasByte(v, 0)) {
      detail::Store8(bytes + to, v);
      to += 8;
      continue;
    }
    for (int k = 0; k < 8; ++k) {
      bytes[to] = bytes[from + k];
      to += bytes[from + k] != 0;
    }
  }
  for (; from < n; ++from) {
    bytes[to] = bytes[from];
    to += bytes[from] != 0;
  }
  return to;
}

// Half width cell by cell over a written page, in place, its holes taken out as it goes: a cell
// of two zero bytes is a blank, a cell ending in a zero byte is one byte, and a cell with a
// half-width form becomes it. Returns the new length.
std::size_t HalveCells(char* page, const Page& g, char blank) {
  const unsigned char* half = detail::HalfWidthPairTable();
  auto* p = reinterpret_cast<unsigned char*>(page);
  const auto s = static_cast<std::size_t>(g.separator);
  std::size_t from = 0, to = 0;
  const auto blanks = static_cast<std::uint16_t>(static_cast<unsigned char>(blank) * 0x101);
  const detail::Kernel& kernel = detail::ActiveKernel();
  for (std::int64_t j = 0; j < g.rows; ++j) {
    std::int64_t k = 0;
    if (s == 0) {  // the row's cells side by side: by blocks as far as they go
      const detail::Progress done =
          kernel.halve_cells(p + from, static_cast<std::size_t>(g.columns), blanks, p + to);
      k = static_cast<std::int64_t>(done.i);
      from += 2 * done.i;
      to += done.o;
    }
    for (; k < g.columns; ++k, from += 2) {
      // Without branches: which of the four a cell is depends on the text, and a mispredicted
      // branch costs more than the choice.
      const std::uint16_t cell = detail::Load2(p + from);
      const unsigned char ascii = half[cell];  // 0 for a cell holding a zero byte
      const bool is_blank = (cell & 0xFF) == 0;
      const bool one_byte = !is_blank && ((cell >> 8) == 0 || ascii != 0);
      detail::Store2(p + to, is_blank ? blanks : ascii != 0 ? ascii : cell);
      to += one_byte ? 1 : 2;
      if (k + 1 < g.columns && s > 0) {
        std::memmove(p + to, p + from + 2, s);
        to += s;
        from += s;
      }
    }
    p[to++] = '\r';
    p[to++] = '\n';
    from += 2;
  }
  return to;
}

// What the page needs to know before anything is allocated, or why there is no page.
struct Plan {
  std::int64_t rows = 0, columns = 0;
  std::int64_t odd = 0;         // cells of one byte: a hole each
  std::int64_t text_bytes = 0;  // of working text in all
  std::optional<NoResult> refused;
};

// The per-column count read from its text: 0 has no layout, and a negative count cannot size
// the rows.
Plan PlanRows(TextView per_column) {
  const IntegerReading count = ReadInteger(per_column);
  Plan p;
  p.rows = count.value;
  if (count.value > 0) return p;
  p.refused = count.wrapped      ? NoResult::kCountWrapsAround
              : count.value == 0 ? NoResult::kCountNotANumber
                                 : NoResult::kCountBelowOne;
  return p;
}

// The working text's steps that its length depends on.
detail::WorkingSteps CountedSteps(const ClassicalOptions& options) {
  return {.traditional = options.traditional, .remove_spaces = options.remove_spaces};
}

Plan PlanJoined(TextView input, TextView per_column, const ClassicalOptions& options) {
  Plan p = PlanRows(per_column);
  if (p.refused) return p;
  const detail::WorkingText working(input, CountedSteps(options));
  p.text_bytes = static_cast<std::int64_t>(working.Length());
  if (p.text_bytes > kMaxTextLength) {
    p.refused = NoResult::kTooLarge;
    return p;
  }
  p.columns = TruncateToInteger(static_cast<double>(p.text_bytes) / p.rows / 2.0 + 1.0);
  p.odd = p.text_bytes % 2;
  return p;
}

Plan PlanLines(TextView input, TextView per_column, const ClassicalOptions& options) {
  Plan p;
  if (!options.height_from_lines) {
    p = PlanRows(per_column);
    if (p.refused) return p;
  }
  const std::int64_t rows = p.rows;  // 0: from the lines
  std::int64_t lines = 0, longest = 0;
  detail::WorkingText(input, CountedSteps(options)).LineLengths([&](std::size_t length) {
    const auto bytes = static_cast<std::int64_t>(length);
    ++lines;
    p.text_bytes += bytes;
    p.odd += bytes % 2;
    longest = std::max(longest, (bytes + 1) / 2);
    if (rows > 0) p.columns += std::max<std::int64_t>(1, (bytes + 2 * rows - 1) / (2 * rows));
  });
  if (p.text_bytes > kMaxTextLength) {
    p.refused = NoResult::kTooLarge;
    return p;
  }
  if (options.height_from_lines) {
    p.rows = std::max<std::int64_t>(1, longest);
    p.columns = lines;  // every line fits its column
  }
  return p;
}

}  // namespace

bool HasLayoutOptions(const ClassicalOptions& options) {
  return options.full_width_blanks || options.vertical_punctuation || options.line_columns ||
         options.left_to_right || !options.separator.empty();
}

MaybeText ClassicalLayout(TextView input, TextView per_column, const ClassicalOptions& options) {
  if (IsEmpty(input)) return NoResult::kEmptyInput;
  const Plan plan = options.line_columns ? PlanLines(input, per_column, options)
                                         : PlanJoined(input, per_column, options);
  if (plan.refused) return *plan.refused;
  const TextView separator = options.separator;
  const Page g{.rows = plan.rows,
               .columns = plan.columns,
               .separator = static_cast<std::int64_t>(separator.size()),
               .left_to_right = options.left_to_right};
  // Rows of at most 2^31 bytes each, and at most 2^31 of them: no product overflows.
  if (g.RowSize() > kMaxTextLength) return NoResult::kTooLarge;
  // Refused on the page's size before half width, as the window's layout always was.
  if (g.Size() - plan.odd > kMaxTextLength) return NoResult::kTooLarge;

  Text r = detail::UninitializedText(static_cast<std::size_t>(g.Size()) + kWordStore);  // slack
  char* out = r.data();
  // Separators too long to go with the cells, or with cells too far apart to go in blocks, are
  // laid out first.
  if (g.separator > kShortSeparator ||
      (g.separator > 0 && 4 * g.rows > static_cast<std::int64_t>(kBlockBytes))) {
    WriteSeparators(g, separator, out, out + r.size());
  }
  CellSource cells(input, options, g.rows);
  std::int64_t holes = 0;
  const std::size_t column_bytes = static_cast<std::size_t>(2 * g.rows);
  if (2 * column_bytes <= kBlockBytes) {
    // Blocks of whole columns, each written row by row: every row gets a run of cells at once.
    // No more columns a block than the page has: a short text takes a small block. A multiple
    // of the columns the kernels transpose at a time, where that is one at least.
    constexpr std::int64_t kTransposed = 8;
    std::int64_t per_block = static_cast<std::int64_t>(kBlockBytes / column_bytes);
    if (per_block >= kTransposed) per_block = per_block / kTransposed * kTransposed;
    per_block = std::min(per_block, g.columns);
    // The kernels read 16 bytes from any cell (Kernel::columns_to_rows): room past the last one.
    constexpr std::size_t kCellReadSlack = 16;
    std::vector<unsigned char> block(static_cast<std::size_t>(per_block) * column_bytes +
                                     kCellReadSlack);
    for (std::int64_t c = 0; c < g.columns; c += per_block) {
      const std::int64_t count = std::min(per_block, g.columns - c);
      holes += cells.Fill(block.data(), count * g.rows);
      WriteColumns(g, c, count, block.data(), separator, out);
    }
  } else {
    holes += ScatterColumns(g, cells, out);
  }
  for (std::int64_t j = 1; j <= g.rows; ++j) std::memcpy(out + j * g.RowSize() - 2, "\r\n", 2);
  r.resize(static_cast<std::size_t>(g.Size()));
  if (HalvesCells(options)) {
    r.resize(HalveCells(r.data(), g, options.full_width_blanks ? '\xA1' : ' '));
  } else if (holes > 0) {
    r.resize(RemoveHoles(r.data(), r.size()));
  }

  if (!options.full_width && !HasLayoutOptions(options)) {
    // The window's half width: the whole page, in one walk.
    auto* bytes = reinterpret_cast<unsigned char*>(r.data());
    r.resize(detail::HalfWidthInto(bytes, r.size(), bytes));
  }
  return r;
}

}  // namespace quillora
