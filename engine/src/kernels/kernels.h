// The engine's fast paths in one place: the walks over whole 64-byte blocks that find every
// character boundary of a block at once, and the few loops that move cells. There is one
// implementation per instruction set, chosen once at run time (kernels.cpp):
//
//   scalar  no blocks at all: every operation is its own plain byte loop (the reference, and the
//           path of every processor that is not x86-64)
//   sse2    the block walk on 16-byte vectors, the x86-64 baseline
//   avx2    the same walk on 32-byte vectors, for processors that have AVX2 and BMI2, and byte
//           shuffles where characters change width
//   avx512  the same walk with a block in one 64-byte register and its masks in mask registers,
//           and byte compression where characters change width, for processors with AVX-512
//           VBMI2
//
// Every block operation has the same contract: it walks whole blocks from a character start of
// the input and returns where it stopped, again a character start, together with what it wrote;
// the operation's own byte loop (in the operation's file, the same for every kernel) does the
// rest. The scalar kernel's block operations stop at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillora::detail {

// How far the block walks go. A block is the 64 bytes at s + i, taken only at a character start.
// Reads: the block owns the characters that start in it, so one at byte 63 ends at byte 64, and
// a copy of 64 bytes may start after any of them, at byte 65 at most: a block reads no byte at or
// past s + i + 129. Writes: a block writes at most two bytes for each of its 65 bytes, plus what
// a 64-byte copy writes past the end of its run. Hence:
//   a block is taken only while i + kReadSlack <= n, and, for a walk that writes, while
//   o + kWriteSlack <= capacity of the output;
// a walk whose output never outgrows its input (o <= i: line breaks, half width) needs no room
// beyond the input's size. The slack is checked by debug assertions at every copy.
inline constexpr std::size_t kBlock = 64;
inline constexpr std::size_t kReadSlack = kBlock + 1 + kBlock;         // 129
inline constexpr std::size_t kWriteSlack = 2 * (kBlock + 1) + kBlock;  // 194

// Where a block walk stopped: input position (a character start) and output position.
struct Progress {
  std::size_t i = 0;
  std::size_t o = 0;
};

// The vertical forms as tables small enough for byte shuffles: every form has lead A6; every
// source has lead A1 with a trail from AA to BF, or lead A3 with a trail whose low four bits no
// other A3 source shares.
struct VerticalRows {
  unsigned char lead;         // of every form
  unsigned char a1[32];       // the form's trail for lead A1 and trail AA + k; 0 where none
  unsigned char a3_from[16];  // the source trail of lead A3 whose low four bits are k; a byte
                              // whose low four bits are not k where none
  unsigned char a3_to[16];    // its form's trail
};
const VerticalRows& VerticalShuffleRows();

// The half-width forms of lead A1 for byte shuffles: the ideographic space, ～, ☆ and ★, whose
// trails differ in their low four bits. By those bits: the trail that must be there (elsewhere a
// byte with other low bits) and its form (0 for none).
struct HalfFormRows {
  unsigned char a1_trails[16];
  unsigned char a1_forms[16];
};
inline constexpr HalfFormRows kHalfFormRows = {
    {1, 0xA1, 3, 2, 5, 4, 7, 6, 9, 8, 11, 0xAB, 13, 12, 0xEE, 0xEF},
    {0, ' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, '~', 0, 0, '*', '*'}};

// The working text's walk (working.h): what each input character becomes.
struct WorkingParams {
  const unsigned char* s;
  std::size_t n;
  bool remove_spaces;
  const std::uint16_t* pairs;    // what two-byte characters become; null for themselves
  const std::uint16_t* singles;  // what each byte below 0x80 becomes: its full-width form (or
                                 // the vertical one) when printable, itself otherwise
  // When pairs is the vertical forms' table alone: the same forms for the kernels that map a
  // block with byte shuffles rather than table look-ups; null otherwise.
  const VerticalRows* vertical;
};

// Called by the working text's read, line by line, at every line end it passes: the line's
// output ends at `end`. Returns how many bytes it put there before the next line's output (what
// pads the line's last column), leaving kWriteSlack bytes of the output free after them, or
// kNoRoom to end the read after the line break instead.
struct LineEnds {
  std::size_t (*on_line_end)(void* context, unsigned char* end);
  void* context;
};
inline constexpr std::size_t kNoRoom = ~std::size_t{0};

// Where the working text's count puts the length so far at each line break it passes, in order.
// The count stops at a block when fewer places are left than a block can hold breaks, and says
// so in `full`; called again from where it stopped, it goes on.
struct BreakLengths {
  std::size_t* lengths;
  std::size_t capacity;  // at least kBlock / 2
  std::size_t count;
  bool full;
};

// What a kernel needs of the processor and its operating system, as bits of one word; kernels.cpp
// asks the processor for them once.
namespace cpu {
inline constexpr std::uint32_t kPopcnt = 1u << 0;
inline constexpr std::uint32_t kAvx = 1u << 1;
inline constexpr std::uint32_t kAvx2 = 1u << 2;
inline constexpr std::uint32_t kBmi1 = 1u << 3;
inline constexpr std::uint32_t kBmi2 = 1u << 4;
inline constexpr std::uint32_t kAvx512F = 1u << 5;
inline constexpr std::uint32_t kAvx512Bw = 1u << 6;
inline constexpr std::uint32_t kAvx512Vl = 1u << 7;
inline constexpr std::uint32_t kAvx512Vbmi = 1u << 8;
inline constexpr std::uint32_t kAvx512Vbmi2 = 1u << 9;
inline constexpr std::uint32_t kAvxStateSaved = 1u << 10;     // the system saves the AVX registers
inline constexpr std::uint32_t kAvx512StateSaved = 1u << 11;  // and the AVX-512 ones
}  // namespace cpu

struct Kernel {
  const char* name;
  std::uint32_t needs;  // cpu:: bits: what the processor must have to run it

  // The first "\r\n" at a character start at or after `from`; stops (without one) where the
  // blocks end: the result's i is the break's position when `found`.
  Progress (*find_line_break)(const unsigned char* s, std::size_t n, std::size_t from, bool& found);
  // RemoveLineBreaks into out (capacity n).
  Progress (*remove_line_breaks)(const unsigned char* s, std::size_t n, unsigned char* out);
  // ToFullWidth's size (in o), then ToFullWidth into out (capacity `size`, at least the result's).
  Progress (*full_width_size)(const unsigned char* s, std::size_t n);
  Progress (*full_width)(const unsigned char* s, std::size_t n, unsigned char* out,
                         std::size_t size);
  // ToHalfWidth into out (capacity n); out may be s itself.
  Progress (*half_width)(const unsigned char* s, std::size_t n, unsigned char* out);
  // Every two-byte character through a pair table (indexed by its bytes read as a little-endian
  // word), the rest copied: same length.
  Progress (*map_pairs)(const unsigned char* s, std::size_t n, unsigned char* out,
                        const std::uint16_t* table);
  // The working text from s + from: its length up to where the blocks end (in o), with the
  // length at every line break put in `breaks` when given; `break_last` says whether the last
  // byte walked ended a line break.
  Progress (*working_count)(const WorkingParams& params, std::size_t from, BreakLengths* breaks,
                            bool& break_last);
  // The working text from s + from into out, at most `want` bytes and only while a whole block's
  // output surely fits; with `lines`, line by line: every line end it passes goes to `lines`,
  // and where that has no room the read ends after the line break (then `line_ended`).
  Progress (*working_read)(const WorkingParams& params, std::size_t from, unsigned char* out,
                           std::size_t want, const LineEnds* lines, bool& line_ended);

  // Cells of two bytes from columns to rows: row j (at out + j * row_size) gets cell j of
  // `count` columns, the k-th of them starting at `first` + k * step (step is plus or minus the
  // column's byte length, 2 * rows). Loads may read 16 bytes from any column's cell, so the
  // columns need 16 readable bytes past the last one.
  void (*columns_to_rows)(const unsigned char* first, std::ptrdiff_t step, std::size_t rows,
                          std::size_t count, unsigned char* out, std::size_t row_size);
  // Half width cell by cell, from `count` cells of two bytes at `cells` into out (which may be
  // `cells` itself, or before it): a cell whose first byte is 0 becomes `blanks`, a cell whose
  // second byte is 0 its first byte, a cell with a half-width form that form, any other cell
  // itself. Stops (in i, a count of cells) where its blocks end; the rest is the caller's.
  Progress (*halve_cells)(const unsigned char* cells, std::size_t count, std::uint16_t blanks,
                          unsigned char* out);
  // `cells` cells of two bytes, each after the two-byte marker: 4 * cells bytes.
  void (*interleave_marker)(const unsigned char* cells, std::size_t count, std::uint16_t marker,
                            unsigned char* out);
};

// The kernel in use: QUILLORA_KERNEL's when set to one this processor runs, else the best it
// runs.
const Kernel& ActiveKernel();

// The kernels compiled in, best last; and whether this processor runs one.
const Kernel* const* CompiledKernels(std::size_t& count);
bool Runs(const Kernel& k);

// The implementations, defined in <name>.cpp beside this file.
extern const Kernel kScalarKernel;
// QUILLORA_NO_SIMD builds the scalar kernel alone, as for other processors. WebAssembly built
// with SIMD (emscripten's -msse2 maps SSE2 onto it) runs the SSE2 kernel, chosen at build time.
#if (defined(__x86_64__) || defined(_M_X64)) && !defined(QUILLORA_NO_SIMD)
#define QUILLORA_X86_KERNELS 1
#define QUILLORA_SSE2_KERNEL 1
extern const Kernel kSse2Kernel;
extern const Kernel kAvx2Kernel;
extern const Kernel kAvx512Kernel;
#elif defined(__EMSCRIPTEN__) && defined(__SSE2__) && !defined(QUILLORA_NO_SIMD)
#define QUILLORA_SSE2_KERNEL 1
extern const Kernel kSse2Kernel;
#endif

}  // namespace quillora::detail
