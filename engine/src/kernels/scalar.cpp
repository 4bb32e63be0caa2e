// The scalar kernel: no block walks. Each operation's own byte loop does the whole text, which
// makes this the reference for the others and the path of every processor that is not x86-64.
#include <cstring>

#include "kernels.h"

namespace quillora::detail {

namespace {

// Returns `from` with found false, so the operation's byte loop searches from `from` itself.
Progress NoLineBreak(const unsigned char*, std::size_t, std::size_t from, bool& found) {
  found = false;
  return {from, 0};
}
// Zero progress for both input and output: the byte loop does the whole text from its start.
Progress NoBlocks(const unsigned char*, std::size_t, unsigned char*) { return {}; }
Progress NoSize(const unsigned char*, std::size_t) { return {}; }
Progress NoWideBlocks(const unsigned char*, std::size_t, unsigned char*, std::size_t) { return {}; }
Progress NoPairBlocks(const unsigned char*, std::size_t, unsigned char*, const std::uint16_t*) {
  return {};
}
// Progress stays at `from` with no output counted and no line break last, so the byte loop counts
// everything from there.
Progress NoCount(const WorkingParams&, std::size_t from, BreakLengths*, bool& break_last) {
  break_last = false;
  return {from, 0};
}
// As NoCount: nothing read or written, no line passed, so no LineEnds call is made.
Progress NoRead(const WorkingParams&, std::size_t from, unsigned char*, std::size_t,
                const LineEnds*, bool& line_ended) {
  line_ended = false;
  return {from, 0};
}

Progress NoCellBlocks(const unsigned char*, std::size_t, std::uint16_t, unsigned char*) {
  return {};
}

// Row j takes bytes 2j and 2j+1 of every column in turn; a negative step walks the columns
// backwards. Only two bytes of each cell are read.
void ColumnsToRows(const unsigned char* first, std::ptrdiff_t step, std::size_t rows,
                   std::size_t count, unsigned char* out, std::size_t row_size) {
  for (std::size_t j = 0; j < rows; ++j) {
    const unsigned char* src = first + 2 * j;
    unsigned char* dst = out + j * row_size;
    for (std::size_t k = 0; k < count; ++k, dst += 2, src += step) std::memcpy(dst, src, 2);
  }
}

// The marker fills the low half of the word and the cell the high half; on a little-endian
// processor the marker's bytes are stored first.
void InterleaveMarker(const unsigned char* cells, std::size_t count, std::uint16_t marker,
                      unsigned char* out) {
  // A marker and a cell are one four-byte word.
  for (; count > 0; --count, cells += 2, out += 4) {
    std::uint16_t cell;
    std::memcpy(&cell, cells, 2);
    const std::uint32_t both = marker | static_cast<std::uint32_t>(cell) << 16;
    std::memcpy(out, &both, 4);
  }
}

}  // namespace

// needs is 0, so Runs is true for it everywhere and Best always has it to fall back on.
const Kernel kScalarKernel{.name = "scalar",
                           .needs = 0,
                           .find_line_break = &NoLineBreak,
                           .remove_line_breaks = &NoBlocks,
                           .full_width_size = &NoSize,
                           .full_width = &NoWideBlocks,
                           .half_width = &NoBlocks,
                           .map_pairs = &NoPairBlocks,
                           .working_count = &NoCount,
                           .working_read = &NoRead,
                           .columns_to_rows = &ColumnsToRows,
                           .halve_cells = &NoCellBlocks,
                           .interleave_marker = &InterleaveMarker};

}  // namespace quillora::detail
