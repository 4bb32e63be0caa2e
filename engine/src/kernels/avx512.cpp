// The block walks on 64-byte AVX-512 vectors: a block is one register, and what is asked of its
// bytes comes back as a mask register, one bit a byte, with no gathering of bits. Only the
// functions of this file are built for AVX-512 (a target region, as for the AVX2 kernel), and it
// runs only on processors with AVX-512 F, BW, VL, VBMI and VBMI2 (Ice Lake, Zen 4 and later) whose
// operating system saves the registers (kernels.cpp asks both).
#include "kernels.h"

#if QUILLORA_X86_KERNELS
// GCC 12 takes the intrinsics' deliberately undefined starting values (_mm512_undefined_epi32 and
// the like) for uninitialized ones where they are inlined: silenced for the intrinsics' own lines.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cassert>
#include <cstring>

#include "text/fast.h"
#include "text/walk.h"

#if defined(__clang__)
#pragma clang attribute push(                                                              \
    __attribute__((                                                                        \
        target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,avx2,bmi,bmi2,popcnt"))), \
    apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,avx2,bmi,bmi2,popcnt")
#endif

namespace quillora::detail {

namespace avx512 {

inline __m512i Load64(const unsigned char* p) { return _mm512_loadu_si512(p); }
inline void Store64(unsigned char* p, __m512i v) { _mm512_storeu_si512(p, v); }
inline __m512i Splat(unsigned b) { return _mm512_set1_epi8(static_cast<char>(b)); }

// The 64 bytes at p, in one register.
class Block {
 public:
  explicit Block(const unsigned char* p) : v_(Load64(p)) {}
  std::uint64_t High() const { return _mm512_movepi8_mask(v_); }
  std::uint64_t Eq(unsigned char b) const { return _mm512_cmpeq_epi8_mask(v_, Splat(b)); }
  // 0x20 to 0x7E: less than 0x5F once 0x20 is taken away, unsigned.
  std::uint64_t Printable() const {
    return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v_, Splat(0x20)), Splat(0x5F));
  }
  __m512i Bytes() const { return v_; }

 private:
  __m512i v_;
};

inline void Copy64(unsigned char* dst, const unsigned char* src) { Store64(dst, Load64(src)); }

inline std::size_t Bits(std::uint64_t m) { return static_cast<std::size_t>(_mm_popcnt_u64(m)); }
inline int LowestBit(std::uint64_t m) { return static_cast<int>(_tzcnt_u64(m)); }

// Byte indices for the permutations.
struct Indices {
  unsigned char iota[64];        // k at byte k
  unsigned char pairs_low[64];   // at bytes 2j and 2j + 1: j, 64 + j (j from 0 to 31)
  unsigned char pairs_high[64];  // the same for j from 32 to 63
  unsigned char evens[64];       // 2k at byte k
  unsigned char odds[64];        // 2k + 1 at byte k
};
constexpr Indices MakeIndices() {
  Indices t{};
  for (unsigned k = 0; k < 64; ++k) {
    t.iota[k] = static_cast<unsigned char>(k);
    t.pairs_low[k] = static_cast<unsigned char>(k / 2 + (k % 2) * 64);
    t.pairs_high[k] = static_cast<unsigned char>(32 + k / 2 + (k % 2) * 64);
    t.evens[k] = static_cast<unsigned char>(2 * k);
    t.odds[k] = static_cast<unsigned char>(2 * k + 1);
  }
  return t;
}
constexpr Indices kIndices = MakeIndices();

// Byte k of the result is byte k + 1 of v, byte 63 is `last`.
inline __m512i ByteDown(__m512i v, unsigned char last) {
  const __m512i next = _mm512_add_epi8(Load64(kIndices.iota), Splat(1));
  return _mm512_permutex2var_epi8(v, next, _mm512_set1_epi8(static_cast<char>(last)));
}

// Byte k of the result is byte k - 1 of v, byte 0 is 0.
inline __m512i ByteUp(__m512i v) {
  const __m512i before = _mm512_sub_epi8(Load64(kIndices.iota), Splat(1));
  return _mm512_maskz_permutexvar_epi8(~1ull, before, v);
}

inline unsigned char LastByte(__m512i v) {
  return static_cast<unsigned char>(_mm_extract_epi8(_mm512_extracti32x4_epi32(v, 3), 15));
}

// 32 words, those at the bits of `at` (at most sixteen, two bytes apart or more) through the
// table. Only those words are looked up: the others cost a gather nothing.
inline __m512i GatherAt(__m512i words, std::uint32_t at, const std::uint16_t* table) {
  const auto* base = reinterpret_cast<const int*>(table);  // reads 2 bytes past an entry
  const __m512i index =
      _mm512_cvtepu16_epi32(_mm512_castsi512_si256(_mm512_maskz_compress_epi16(at, words)));
  const auto count = static_cast<__mmask16>((1u << Bits(at)) - 1);
  const __m512i found = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), count, index, base, 2);
  return _mm512_mask_expand_epi16(words, at, _mm512_castsi256_si512(_mm512_cvtepi32_epi16(found)));
}

// All 32 words through the table.
inline __m512i GatherAll(__m512i words, const std::uint16_t* table) {
  const auto* base = reinterpret_cast<const int*>(table);  // reads 2 bytes past an entry
  const __m512i low =
      _mm512_i32gather_epi32(_mm512_cvtepu16_epi32(_mm512_castsi512_si256(words)), base, 2);
  const __m512i high =
      _mm512_i32gather_epi32(_mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(words, 1)), base, 2);
  return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(low)),
                            _mm512_cvtepi32_epi16(high), 1);
}

// The block through the pair table: the word at each lead (the lead and the next byte) looked up,
// its result's first byte put at the lead and its second after it. `next` gets what a lead at
// byte 63 makes of its trail, byte 64.
inline __m512i MapVector(const unsigned char* p, std::uint64_t leads, const std::uint16_t* table,
                         unsigned char& next) {
  const __m512i in = Load64(p), after = Load64(p + 1);
  // The words starting at bytes 0 to 31, then 32 to 63.
  const __m512i low = GatherAt(_mm512_permutex2var_epi8(in, Load64(kIndices.pairs_low), after),
                               static_cast<std::uint32_t>(leads), table);
  const __m512i high = GatherAt(_mm512_permutex2var_epi8(in, Load64(kIndices.pairs_high), after),
                                static_cast<std::uint32_t>(leads >> 32), table);
  const __m512i firsts = _mm512_permutex2var_epi8(low, Load64(kIndices.evens), high);
  const __m512i seconds = _mm512_permutex2var_epi8(low, Load64(kIndices.odds), high);
  next = LastByte(seconds);
  return _mm512_mask_blend_epi8(leads << 1, _mm512_mask_blend_epi8(leads, in, firsts),
                                ByteUp(seconds));
}

inline unsigned char MapBlock(const unsigned char* p, std::uint64_t leads,
                              const std::uint16_t* table, unsigned char* dst) {
  unsigned char next;
  Store64(dst, MapVector(p, leads, table, next));
  return next;
}

// 16 bytes in every lane.
inline __m512i Lanes(const unsigned char* p) {
  return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The vertical forms without look-ups in memory: per byte, as if it were a lead, the trail of its
// form (0 for none) from the next byte.
inline __m512i VerticalTrails(__m512i v, __m512i t, const VerticalRows& r) {
  const __m512i index = _mm512_sub_epi8(t, Splat(0xAA));
  const __m512i a1_rows =
      _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.a1)));
  const __m512i a1 =
      _mm512_maskz_permutexvar_epi8(_mm512_cmplt_epu8_mask(index, Splat(32)), index, a1_rows);
  const __m512i low = _mm512_and_si512(t, Splat(15));
  const __m512i a3 = _mm512_maskz_shuffle_epi8(
      _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(Lanes(r.a3_from), low), t), Lanes(r.a3_to), low);
  return _mm512_or_si512(_mm512_maskz_mov_epi8(_mm512_cmpeq_epi8_mask(v, Splat(0xA1)), a1),
                         _mm512_maskz_mov_epi8(_mm512_cmpeq_epi8_mask(v, Splat(0xA3)), a3));
}

// Always through the tables, never only where a form is: a branch on that costs more than it
// saves.
inline __m512i MapWorkingVector(const WorkingParams& params, const unsigned char* p, std::uint64_t leads,
                                unsigned char& next) {
  if (!params.vertical) return MapVector(p, leads, params.pairs, next);
  const __m512i in = Load64(p);
  const __m512i trail = VerticalTrails(in, Load64(p + 1), *params.vertical);
  // The leads that change, and their trails one byte up, where they go.
  const std::uint64_t forms = leads & _mm512_test_epi8_mask(trail, trail);
  const unsigned char last = LastByte(trail);
  next = (forms >> 63) ? last : p[64];
  return _mm512_mask_blend_epi8(
      forms << 1, _mm512_mask_blend_epi8(forms, in, Splat(params.vertical->lead)), ByteUp(trail));
}

inline unsigned char MapWorkingBlock(const WorkingParams& params, const unsigned char* p,
                                     std::uint64_t leads, unsigned char* dst) {
  unsigned char next;
  Store64(dst, MapWorkingVector(params, p, leads, next));
  return next;
}

#include "blocks.inc"

// ---- The working text by compression ------------------------------------------------------

// Each byte of a block gives at most two bytes of working text: a lead itself and its trail, a
// one-byte character the two bytes of its word (or one, or none), a trail nothing. Both candidates
// of every byte are put side by side, and the ones the block keeps are packed together by
// compression, with no branch that depends on the text.

// Of 32 bytes, the bits of `first` at even places and those of `second` at odd ones.
inline std::uint64_t Interleave(std::uint32_t first, std::uint32_t second) {
  return _pdep_u64(first, 0x5555555555555555ull) | _pdep_u64(second, 0xAAAAAAAAAAAAAAAAull);
}

// A word table's low bytes (or its high bytes) for the words below 0x80, as two registers.
struct ByteTable {
  __m512i low, high;  // entries 0 to 63, 64 to 127
};
inline ByteTable Bytes128(const std::uint16_t* words, int shift) {
  const auto half = [&](int from) {
    const __m512i a = _mm512_srli_epi16(_mm512_loadu_si512(words + from), shift);
    const __m512i b = _mm512_srli_epi16(_mm512_loadu_si512(words + from + 32), shift);
    return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(a)),
                              _mm512_cvtepi16_epi8(b), 1);
  };
  return {half(0), half(64)};
}
inline __m512i Look(const ByteTable& t, __m512i index) {
  return _mm512_permutex2var_epi8(t.low, index, t.high);  // by the index's low seven bits
}

// The working text a block at a time: each byte of the block stands for two bytes of output (a
// lead for itself and its trail, a one-byte character for its word), interleaved into two
// registers and compressed to the bytes kept. With line columns, a block's output is cut at each
// line end for what goes after the line.
Progress WorkingReadByCompression(const WorkingParams& params, std::size_t from_byte,
                                  unsigned char* out, std::size_t want, const LineEnds* lines,
                                  bool& line_ended) {
  line_ended = false;
  const ByteTable leads_of = Bytes128(params.singles, 0), trails_of = Bytes128(params.singles, 8);
  // Byte k of `first`, then byte k of `second`: for the block's bytes 0 to 31, then 32 to 63.
  const __m512i low_pairs = Load64(kIndices.pairs_low), high_pairs = Load64(kIndices.pairs_high);
  // One test of the block's line breaks against a mask, rather than two branches, one of which
  // could not be foreseen.
  const std::uint64_t line_ends = lines ? ~0ull : 0;
  // The vertical forms alone are found by shuffles, in the block as it stands; any other pair
  // table is looked up word by word, where the block's bytes have become words.
  const bool by_shuffles = params.vertical != nullptr;
  const bool by_words = params.pairs && !by_shuffles;
  Walk w(params.s, params.n, from_byte);
  std::size_t o = 0;
  bool lf_first = false;
  for (; w.More(o, want);) {
    const unsigned char* p = w.At();
    const Block block(p);
    const WorkingBlock b(block, w, lf_first, params.remove_spaces);
    lf_first = b.ends_in_break();
    __m512i x = block.Bytes(), y;
    unsigned char next = p[kBlock];
    if (by_shuffles) {
      x = MapWorkingVector(params, p, b.c.leads, next);
      y = ByteDown(x, next);
    } else {
      y = Load64(p + 1);
    }
    if (by_words && (b.c.singles | b.gone) == 0) {
      // Two-byte characters only: their 64 bytes from the block's first lead are 32 words to look
      // up, with nothing to interleave or leave out.
      const __m512i words = GatherAll(w.TrailFirst() ? y : x, params.pairs);
      assert(o + kBlock <= want);
      Store64(out + o, words);
      o += kBlock;
      w.Next(b.c);
      continue;
    }
    // A lead gives itself and the next byte; a one-byte character its word's bytes.
    const __m512i first = _mm512_mask_blend_epi8(b.c.singles, x, Look(leads_of, x));
    const __m512i second = _mm512_mask_blend_epi8(b.c.singles, y, Look(trails_of, x));
    const std::uint64_t one = (b.c.leads | b.c.singles) & ~b.gone;
    const std::uint64_t two = (b.c.leads | b.printable) & ~b.gone;
    const std::uint64_t keep_low =
        Interleave(static_cast<std::uint32_t>(one), static_cast<std::uint32_t>(two));
    const std::uint64_t keep_high =
        Interleave(static_cast<std::uint32_t>(one >> 32), static_cast<std::uint32_t>(two >> 32));
    __m512i low = _mm512_permutex2var_epi8(first, low_pairs, second);
    __m512i high = _mm512_permutex2var_epi8(first, high_pairs, second);
    if (by_words) {
      // The words at the leads, which are the characters' own, through the table.
      low = GatherAt(low, static_cast<std::uint32_t>(b.c.leads), params.pairs);
      high = GatherAt(high, static_cast<std::uint32_t>(b.c.leads >> 32), params.pairs);
    }
    // What the characters starting at the bits of `range` give.
    const auto put = [&](std::uint64_t range) {
      const std::uint64_t in_low = keep_low & Interleave(static_cast<std::uint32_t>(range),
                                                         static_cast<std::uint32_t>(range));
      const std::uint64_t in_high = keep_high & Interleave(static_cast<std::uint32_t>(range >> 32),
                                                           static_cast<std::uint32_t>(range >> 32));
      assert(o + 2 * kBlock <= want);
      Store64(out + o, _mm512_maskz_compress_epi8(in_low, low));
      o += Bits(in_low);
      Store64(out + o, _mm512_maskz_compress_epi8(in_high, high));
      o += Bits(in_high);
    };
    if (b.breaks & line_ends) {
      // Line by line: the block up to each line end, then what goes after the line (written
      // after the line's own stores), or the end of the read after its line break.
      std::uint64_t done = 0;
      for (std::uint64_t ends = b.breaks; ends; ends &= ends - 1) {
        const std::size_t at = static_cast<std::size_t>(LowestBit(ends));
        const std::uint64_t line = Below(at + 2) & ~done;  // through the CR and the LF
        put(line);
        done |= line;
        const std::size_t padding = lines->on_line_end(lines->context, out + o);
        if (padding == kNoRoom) {
          line_ended = true;
          return {w.Position() + at + 2, o};
        }
        o += padding;
      }
      put(~done);
    } else {
      assert(o + 2 * kBlock <= want);
      Store64(out + o, _mm512_maskz_compress_epi8(keep_low, low));
      o += Bits(keep_low);
      Store64(out + o, _mm512_maskz_compress_epi8(keep_high, high));
      o += Bits(keep_high);
    }
    w.Next(b.c);
  }
  return {w.Position() + (w.TrailFirst() || lf_first ? 1 : 0), o};
}

// ---- Full width by compression ------------------------------------------------------------

// Every byte of a block gives itself, a printable one-byte character its full-width form's two
// bytes; a trail at byte 0 is given again as it stands, where the block before left it out.
Progress FullWidthByCompression(const unsigned char* s, std::size_t n, unsigned char* out,
                                std::size_t size) {
  const __m512i low_pairs = Load64(kIndices.pairs_low), high_pairs = Load64(kIndices.pairs_high);
  Walk w(s, n, 0);
  std::size_t o = 0;
  for (; w.More(o, size);) {
    const Block b(w.At());
    const Chars c = w.Scan(b);
    const std::uint64_t wide = c.singles & b.Printable();
    const __m512i x = b.Bytes();
    const std::uint64_t space = b.Eq(' '), tilde = b.Eq('~');
    const __m512i first = _mm512_mask_blend_epi8(
        wide, x, _mm512_mask_blend_epi8(space | tilde, Splat(0xA3), Splat(0xA1)));
    const __m512i second = _mm512_mask_blend_epi8(
        tilde, _mm512_mask_blend_epi8(space, _mm512_or_si512(x, Splat(0x80)), Splat(0xA1)),
        Splat(0xAB));
    const std::uint64_t keep_low = Interleave(~0u, static_cast<std::uint32_t>(wide));
    const std::uint64_t keep_high = Interleave(~0u, static_cast<std::uint32_t>(wide >> 32));
    Store64(out + o, _mm512_maskz_compress_epi8(
                         keep_low, _mm512_permutex2var_epi8(first, low_pairs, second)));
    o += Bits(keep_low);
    Store64(out + o, _mm512_maskz_compress_epi8(
                         keep_high, _mm512_permutex2var_epi8(first, high_pairs, second)));
    o += Bits(keep_high);
    w.Next(c);
  }
  std::size_t i = w.Position();
  if (w.TrailFirst()) out[o++] = s[i++];
  return {i, o};
}

// ---- Half width by compression ------------------------------------------------------------

// Per byte, as if it were a lead and the next byte its trail: its half-width form, 0 for none.
inline __m512i HalfForms(__m512i v, __m512i t) {
  // Lead A3 with a trail from A1 to FE: the trail less its high bit.
  const std::uint64_t a3 =
      _mm512_cmpeq_epi8_mask(v, Splat(0xA3)) &
      _mm512_cmple_epu8_mask(_mm512_sub_epi8(t, Splat(0xA1)), Splat(0xFE - 0xA1));
  // Lead A1 with the ideographic space, ～, ☆ or ★ (kernels.h).
  const __m512i low = _mm512_and_si512(t, Splat(0x0F));
  const std::uint64_t a1 =
      _mm512_cmpeq_epi8_mask(v, Splat(0xA1)) &
      _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(Lanes(kHalfFormRows.a1_trails), low), t);
  return _mm512_mask_mov_epi8(_mm512_maskz_shuffle_epi8(a1, Lanes(kHalfFormRows.a1_forms), low), a3,
                              _mm512_and_si512(t, Splat(0x7F)));
}

// Every character that shrinks found for the whole block at once, its lead made its ASCII byte,
// and its trail left out by compression. A trail that goes with byte 63 is the next block's byte
// 0. Each block stores 64 bytes at o, which never passes the block's own start: out may be s.
Progress HalfWidthByCompression(const unsigned char* s, std::size_t n, unsigned char* out) {
  Walk w(s, n, 0);
  std::size_t o = 0;
  bool trail_gone = false;  // byte 0 is the trail of a character that shrank
  for (; w.More();) {
    const unsigned char* p = w.At();
    const Block b(p);
    const Chars c = w.Scan(b);
    const __m512i forms = HalfForms(b.Bytes(), Load64(p + 1));
    const std::uint64_t shrinks = c.leads & _mm512_test_epi8_mask(forms, forms);
    const std::uint64_t kept = ~(shrinks << 1 | static_cast<std::uint64_t>(trail_gone));
    trail_gone = (shrinks >> 63) != 0;
    assert(o <= w.Position());
    Store64(out + o,
            _mm512_maskz_compress_epi8(kept, _mm512_mask_blend_epi8(shrinks, b.Bytes(), forms)));
    o += Bits(kept);
    w.Next(c);
  }
  std::size_t i = w.Position();
  if (trail_gone) {
    ++i;
  } else if (w.TrailFirst()) {
    out[o++] = s[i++];
  }
  return {i, o};
}

// Thirty-two cells at a time: each cell's form from its two bytes, and the second byte of every
// cell that becomes one byte left out by compression.
Progress HalveCellsByCompression(const unsigned char* cells, std::size_t count,
                                 std::uint16_t blanks, unsigned char* out) {
  const __m512i first_bytes = _mm512_set1_epi16(0x00FF), second_bytes = _mm512_set1_epi16(-256);
  const __m512i blank_cells = _mm512_set1_epi16(static_cast<short>(blanks));
  std::size_t k = 0, o = 0;
  for (; k + 32 <= count; k += 32) {
    const __m512i v = Load64(cells + 2 * k);
    // Each cell's form at its first byte (its second byte standing as the trail), 0 at its second.
    const __m512i form = _mm512_and_si512(HalfForms(v, _mm512_srli_epi16(v, 8)), first_bytes);
    const std::uint32_t blank = _mm512_testn_epi16_mask(v, first_bytes);
    const std::uint32_t formed = _mm512_test_epi16_mask(form, form);
    const std::uint32_t one_byte = ~blank & (_mm512_testn_epi16_mask(v, second_bytes) | formed);
    const __m512i value =
        _mm512_mask_blend_epi16(blank, _mm512_mask_blend_epi16(formed, v, form), blank_cells);
    const std::uint64_t kept = ~_pdep_u64(one_byte, 0xAAAAAAAAAAAAAAAAull);
    Store64(out + o, _mm512_maskz_compress_epi8(kept, value));
    o += Bits(kept);
  }
  return {k, o};
}

// ---- Columns to rows -----------------------------------------------------------------------

// Short columns 32 at a time: the 32 columns' cells fill `Rows` registers, and each row's 32
// cells, one register, are picked out of them by byte permutes of two registers each. Built for
// each short height, so that every loop unrolls and the registers stay registers.
template <std::size_t Rows>
void ColumnsToRowsByPermutes(const unsigned char* first, std::ptrdiff_t step, std::size_t count,
                             unsigned char* out, std::size_t row_size) {
  constexpr std::size_t kTile = 32, kPairs = (Rows + 1) / 2;
  const bool backwards = step < 0;
  // For row j, from registers 2q and 2q + 1: which bytes, and where in the two they are.
  alignas(64) unsigned char index[Rows][kPairs][kBlock] = {};
  std::uint64_t from[Rows][kPairs] = {};
  for (std::size_t j = 0; j < Rows; ++j) {
    for (std::size_t b = 0; b < kBlock; ++b) {
      const std::size_t column = backwards ? kTile - 1 - b / 2 : b / 2;
      const std::size_t at = column * 2 * Rows + 2 * j + b % 2;
      index[j][at / 128][b] = static_cast<unsigned char>(at % 128);
      from[j][at / 128] |= 1ull << b;
    }
  }
  __m512i indices[Rows][kPairs];
  for (std::size_t j = 0; j < Rows; ++j) {
    for (std::size_t q = 0; q < kPairs; ++q) indices[j][q] = Load64(index[j][q]);
  }
  const std::size_t whole = count / kTile * kTile;
  for (std::size_t k = 0; k < whole; k += kTile) {
    // The tile's lowest address: its first column, or going backwards its last.
    const unsigned char* cells =
        first + static_cast<std::ptrdiff_t>(backwards ? k + kTile - 1 : k) * step;
    __m512i v[Rows];
    for (std::size_t i = 0; i < Rows; ++i) v[i] = Load64(cells + i * kBlock);
    for (std::size_t j = 0; j < Rows; ++j) {
      __m512i row = _mm512_setzero_si512();
      for (std::size_t q = 0; q < kPairs; ++q) {
        // With an odd number of rows the last register has no partner: its bytes are below 64.
        const __m512i got = 2 * q + 1 < Rows
                                ? _mm512_permutex2var_epi8(v[2 * q], indices[j][q], v[2 * q + 1])
                                : _mm512_permutexvar_epi8(indices[j][q], v[2 * q]);
        row = q == 0 ? got : _mm512_mask_blend_epi8(from[j][q], row, got);
      }
      Store64(out + j * row_size + 2 * k, row);
    }
  }
  if (whole < count) {
    ColumnsToRows(first + static_cast<std::ptrdiff_t>(whole) * step, step, Rows, count - whole,
                  out + 2 * whole, row_size);
  }
}

// Tall columns a cache line at a time: tiles of eight columns and 32 cells, each column's 32 cells
// one 64-byte load, transposed as four tiles of eight cells at once (the unpacks work within each
// 16-byte lane), then stored as 32 row pieces of 16 bytes. Every line of a column is read once,
// where tiles of eight cells read it four times. Each row's next line but three is prefetched once
// a line: alone the tiles ran faster without (1.46 against 1.76 ms for 16 MiB of columns of 1000),
// but in the layout, whose rows are not yet in the cache, with them won nine of ten alternating
// rounds. The rows left over, and short columns, go eight at a time.
void ColumnsToRowsByLines(const unsigned char* first, std::ptrdiff_t step, std::size_t rows,
                          std::size_t count, unsigned char* out, std::size_t row_size) {
  const std::size_t whole = count / 8 * 8;
  std::size_t j = 0;
  for (; j + 32 <= rows; j += 32) {
    const unsigned char* column = first + 2 * static_cast<std::ptrdiff_t>(j);
    unsigned char* row = out + j * row_size;
    for (std::size_t k = 0; k < whole; k += 8, column += 8 * step, row += 16) {
      if (k % 32 == 0) {  // each row's next line but three, once a line
        for (std::size_t t = 0; t < 32; ++t) {
          _mm_prefetch(reinterpret_cast<const char*>(row + t * row_size) + 4 * kBlock, _MM_HINT_T0);
        }
      }
      __m512i v[8], a[8], b[8];
      for (std::size_t t = 0; t < 8; ++t)
        v[t] = Load64(column + static_cast<std::ptrdiff_t>(t) * step);
      for (int t = 0; t < 4; ++t) {
        a[2 * t] = _mm512_unpacklo_epi16(v[2 * t], v[2 * t + 1]);
        a[2 * t + 1] = _mm512_unpackhi_epi16(v[2 * t], v[2 * t + 1]);
      }
      for (int t = 0; t < 2; ++t) {
        b[4 * t] = _mm512_unpacklo_epi32(a[4 * t], a[4 * t + 2]);
        b[4 * t + 1] = _mm512_unpackhi_epi32(a[4 * t], a[4 * t + 2]);
        b[4 * t + 2] = _mm512_unpacklo_epi32(a[4 * t + 1], a[4 * t + 3]);
        b[4 * t + 3] = _mm512_unpackhi_epi32(a[4 * t + 1], a[4 * t + 3]);
      }
      for (int t = 0; t < 4; ++t) {
        v[2 * t] = _mm512_unpacklo_epi64(b[t], b[t + 4]);
        v[2 * t + 1] = _mm512_unpackhi_epi64(b[t], b[t + 4]);
      }
      // Lane L of v[t]: row 8L + t of the tile.
      for (std::size_t t = 0; t < 8; ++t) {
        unsigned char* r = row + t * row_size;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r), _mm512_castsi512_si128(v[t]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r + 8 * row_size),
                         _mm512_extracti32x4_epi32(v[t], 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r + 16 * row_size),
                         _mm512_extracti32x4_epi32(v[t], 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r + 24 * row_size),
                         _mm512_extracti32x4_epi32(v[t], 3));
      }
    }
    // The columns past the last whole tile, cell by cell.
    for (std::size_t t = 0; t < 32; ++t) {
      const unsigned char* src = first + static_cast<std::ptrdiff_t>(whole) * step + 2 * (j + t);
      unsigned char* dst = out + (j + t) * row_size + 2 * whole;
      for (std::size_t c = whole; c < count; ++c, dst += 2, src += step) std::memcpy(dst, src, 2);
    }
  }
  if (j < rows) ColumnsToRows(first + 2 * j, step, rows - j, count, out + j * row_size, row_size);
}

// Columns of three and five cells by permutes, where that was faster than tiles of eight cells
// (1 MiB of cells, best of 200: 53 against 72 us with five rows, 76 against 85 with three; with
// other heights the tiles waste no row, or the permutes grow too many); the rest by lines.
void ColumnsToRowsByHeight(const unsigned char* first, std::ptrdiff_t step, std::size_t rows,
                           std::size_t count, unsigned char* out, std::size_t row_size) {
  switch (rows) {
    case 3:
      return ColumnsToRowsByPermutes<3>(first, step, count, out, row_size);
    case 5:
      return ColumnsToRowsByPermutes<5>(first, step, count, out, row_size);
    default:
      return ColumnsToRowsByLines(first, step, rows, count, out, row_size);
  }
}

constexpr Kernel WithCompression(Kernel k) {
  k.columns_to_rows = &ColumnsToRowsByHeight;
  k.working_read = &WorkingReadByCompression;
  k.full_width = &FullWidthByCompression;
  k.half_width = &HalfWidthByCompression;
  k.halve_cells = &HalveCellsByCompression;
  return k;
}

}  // namespace avx512

// What the target region above builds for, and the registers' state saved by the system.
const Kernel kAvx512Kernel = avx512::WithCompression(avx512::Implementation(
    "avx512", cpu::kAvx512F | cpu::kAvx512Bw | cpu::kAvx512Vl | cpu::kAvx512Vbmi |
                  cpu::kAvx512Vbmi2 | cpu::kAvx | cpu::kAvx2 | cpu::kBmi1 | cpu::kBmi2 |
                  cpu::kPopcnt | cpu::kAvxStateSaved | cpu::kAvx512StateSaved));

}  // namespace quillora::detail

#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif

#endif
