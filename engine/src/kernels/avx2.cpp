// The block walks on 32-byte AVX2 vectors. Only the functions of this file are built for AVX2
// (a target region, not a compiler flag for the file): what it includes and calls, the standard
// library among it, stays built for any x86-64, and it runs only on processors that have AVX2,
// BMI1, BMI2 and POPCNT (kernels.cpp asks the processor).
#include "kernels.h"

#if QUILLORA_X86_KERNELS
#include <immintrin.h>

#include <cassert>
#include <cstring>

#include "text/fast.h"
#include "text/walk.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,popcnt"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt")
#endif

namespace quillora::detail {

namespace avx2 {

// The 64 bytes at p, in two registers.
class Block {
 public:
  explicit Block(const unsigned char* p)
      : lo_(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))),
        hi_(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))) {}
  std::uint64_t High() const { return Mask(lo_, hi_); }
  std::uint64_t Eq(unsigned char b) const {
    const __m256i x = _mm256_set1_epi8(static_cast<char>(b));
    return Mask(_mm256_cmpeq_epi8(lo_, x), _mm256_cmpeq_epi8(hi_, x));
  }
  // 0x20 to 0x7E: above 0x1F and below 0x7F as signed bytes (0x80 and above are negative).
  std::uint64_t Printable() const {
    const __m256i low = _mm256_set1_epi8(0x1F), high = _mm256_set1_epi8(0x7F);
    return Mask(_mm256_and_si256(_mm256_cmpgt_epi8(lo_, low), _mm256_cmpgt_epi8(high, lo_)),
                _mm256_and_si256(_mm256_cmpgt_epi8(hi_, low), _mm256_cmpgt_epi8(high, hi_)));
  }

 private:
  static std::uint64_t Mask(__m256i a, __m256i b) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(a))) |
           static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(b))) << 32;
  }
  __m256i lo_, hi_;
};

inline void Copy64(unsigned char* dst, const unsigned char* src) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 32));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), a);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32), b);
}

inline std::size_t Bits(std::uint64_t m) { return static_cast<std::size_t>(_mm_popcnt_u64(m)); }
inline int LowestBit(std::uint64_t m) { return static_cast<int>(_tzcnt_u64(m)); }

// b in every byte.
inline __m256i Splat(unsigned b) { return _mm256_set1_epi8(static_cast<char>(b)); }

// Bit k of m set: byte k all ones.
inline __m256i ByteMask(std::uint32_t m) {
  const __m256i spread = _mm256_shuffle_epi8(
      _mm256_set1_epi32(static_cast<int>(m)),
      _mm256_setr_epi64x(0, 0x0101010101010101, 0x0202020202020202, 0x0303030303030303));
  const __m256i bits = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
  return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bits), bits);
}

// The table's entries for the 16 words at p, 2 bytes apart, in order.
inline __m256i Gather16(const unsigned char* p, const std::uint16_t* table) {
  const auto* base = reinterpret_cast<const int*>(table);  // reads 2 bytes past an entry
  const __m256i low = _mm256_set1_epi32(0xFFFF);
  const __m256i a = _mm256_and_si256(
      _mm256_i32gather_epi32(
          base, _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), 2),
      low);
  const __m256i b = _mm256_and_si256(
      _mm256_i32gather_epi32(
          base, _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))),
          2),
      low);
  return _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
}

// Per byte: from e where me says, from o where mo says, else from input.
inline __m256i Pick(__m256i input, __m256i e, __m256i o, std::uint32_t me, std::uint32_t mo) {
  return _mm256_blendv_epi8(_mm256_blendv_epi8(input, e, ByteMask(me)), o, ByteMask(mo));
}

// Every word of the block at even bytes and at odd bytes through the table (a character with
// its lead at an odd byte straddles two words: its result moves one byte up), then per byte
// from the even results, the odd ones or the input, as the leads say.
inline unsigned char MapBlock(const unsigned char* p, std::uint64_t leads,
                              const std::uint16_t* table, unsigned char* dst) {
  const __m256i even_lo = Gather16(p, table), even_hi = Gather16(p + 32, table);
  const __m256i odd_lo = Gather16(p + 1, table), odd_hi = Gather16(p + 33, table);
  const __m256i odd_up_lo =
      _mm256_alignr_epi8(odd_lo, _mm256_permute2x128_si256(odd_lo, odd_lo, 0x08), 15);
  const __m256i odd_up_hi =
      _mm256_alignr_epi8(odd_hi, _mm256_permute2x128_si256(odd_hi, odd_lo, 0x03), 15);
  const std::uint64_t even = leads & 0x5555555555555555ull, odd = leads & ~even;
  const std::uint64_t from_even = even | even << 1, from_odd = odd | odd << 1;
  const __m256i in_lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i in_hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                      Pick(in_lo, even_lo, odd_up_lo, static_cast<std::uint32_t>(from_even),
                           static_cast<std::uint32_t>(from_odd)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32),
                      Pick(in_hi, even_hi, odd_up_hi, static_cast<std::uint32_t>(from_even >> 32),
                           static_cast<std::uint32_t>(from_odd >> 32)));
  return static_cast<unsigned char>(_mm256_extract_epi8(odd_hi, 31));
}

// 16 bytes in both lanes.
inline __m256i Lanes(const unsigned char* p) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The vertical forms without look-ups: per byte, as if it were a lead, the trail of its form
// (0 for none) from the next byte by shuffles. A shuffle gives 0 where its index has bit 7 set:
// adding 0x70 with saturation keeps an index below 16 and sets bit 7 on every other.
inline __m256i VerticalTrails(__m256i v, __m256i t, const VerticalRows& r) {
  const __m256i bias = _mm256_set1_epi8(0x70);
  const __m256i index = _mm256_sub_epi8(t, _mm256_set1_epi8(static_cast<char>(0xAA)));
  const __m256i a1 = _mm256_or_si256(
      _mm256_shuffle_epi8(Lanes(r.a1), _mm256_adds_epu8(index, bias)),
      _mm256_shuffle_epi8(Lanes(r.a1 + 16),
                          _mm256_adds_epu8(_mm256_sub_epi8(index, _mm256_set1_epi8(16)), bias)));
  const __m256i low = _mm256_and_si256(t, _mm256_set1_epi8(15));
  const __m256i a3 =
      _mm256_and_si256(_mm256_shuffle_epi8(Lanes(r.a3_to), low),
                       _mm256_cmpeq_epi8(_mm256_shuffle_epi8(Lanes(r.a3_from), low), t));
  return _mm256_or_si256(
      _mm256_and_si256(a1, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0xA1)))),
      _mm256_and_si256(a3, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0xA3)))));
}

// 32 bytes one byte up: byte 0 from `before`'s byte 31.
inline __m256i ByteUp(__m256i v, __m256i before) {
  return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, before, 0x03), 15);
}

// Always through the tables, never only where a form is: a branch on that costs more than it
// saves.
inline unsigned char MapWorkingBlock(const WorkingParams& params, const unsigned char* p,
                                     std::uint64_t leads, unsigned char* dst) {
  if (!params.vertical) return MapBlock(p, leads, params.pairs, dst);
  const auto* in = reinterpret_cast<const __m256i*>(p);
  const auto* next = reinterpret_cast<const __m256i*>(p + 1);  // each byte's next one
  const __m256i in_lo = _mm256_loadu_si256(in), in_hi = _mm256_loadu_si256(in + 1);
  const __m256i trail_lo = VerticalTrails(in_lo, _mm256_loadu_si256(next), *params.vertical);
  const __m256i trail_hi = VerticalTrails(in_hi, _mm256_loadu_si256(next + 1), *params.vertical);
  // The leads that change, and their trails one byte up, where they go.
  const __m256i zero = _mm256_setzero_si256();
  const __m256i forms_lo = _mm256_andnot_si256(_mm256_cmpeq_epi8(trail_lo, zero),
                                               ByteMask(static_cast<std::uint32_t>(leads)));
  const __m256i forms_hi = _mm256_andnot_si256(_mm256_cmpeq_epi8(trail_hi, zero),
                                               ByteMask(static_cast<std::uint32_t>(leads >> 32)));
  const __m256i lead = _mm256_set1_epi8(static_cast<char>(params.vertical->lead));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                      _mm256_blendv_epi8(_mm256_blendv_epi8(in_lo, lead, forms_lo),
                                         ByteUp(trail_lo, zero), ByteUp(forms_lo, zero)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32),
                      _mm256_blendv_epi8(_mm256_blendv_epi8(in_hi, lead, forms_hi),
                                         ByteUp(trail_hi, trail_lo), ByteUp(forms_hi, forms_lo)));
  const auto last = static_cast<unsigned char>(_mm256_extract_epi8(trail_hi, 31));
  return (leads >> 63) && last ? last : p[64];
}

#include "blocks.inc"

// ---- Half width by byte shuffles ----------------------------------------------------------

// For each group of eight bytes, by which of them go (bit k: byte k): the shuffle that moves the
// others to its front, in order.
struct KeepShuffles {
  std::uint64_t of[256];
};
constexpr KeepShuffles MakeKeepShuffles() {
  KeepShuffles t{};
  for (unsigned gone = 0; gone < 256; ++gone) {
    std::uint64_t shuffle = 0;
    unsigned kept = 0;
    for (unsigned k = 0; k < 8; ++k) {
      if (!((gone >> k) & 1)) shuffle |= std::uint64_t{k} << (8 * kept++);
    }
    t.of[gone] = shuffle;
  }
  return t;
}
constexpr KeepShuffles kKeep = MakeKeepShuffles();

// Per byte, as if it were a lead and the next byte its trail: its half-width form, 0 for none.
inline __m256i HalfForms(__m256i v, __m256i t) {
  // Lead A3 with a trail from A1 to FE: the trail less its high bit.
  const __m256i above_a1 = _mm256_sub_epi8(t, Splat(0xA1));
  const __m256i a3 =
      _mm256_and_si256(_mm256_cmpeq_epi8(v, Splat(0xA3)),
                       _mm256_cmpeq_epi8(_mm256_min_epu8(above_a1, Splat(0xFE - 0xA1)), above_a1));
  // Lead A1 with the ideographic space, ～, ☆ or ★ (kernels.h).
  const __m256i low = _mm256_and_si256(t, Splat(0x0F));
  const __m256i a1_trails = Lanes(kHalfFormRows.a1_trails), a1_forms = Lanes(kHalfFormRows.a1_forms);
  const __m256i a1 =
      _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(v, Splat(0xA1)),
                                        _mm256_cmpeq_epi8(_mm256_shuffle_epi8(a1_trails, low), t)),
                       _mm256_shuffle_epi8(a1_forms, low));
  return _mm256_or_si256(_mm256_and_si256(a3, _mm256_and_si256(t, Splat(0x7F))), a1);
}

// The 32 bytes of v less those whose bit is set in `gone`, to out + o, in groups of eight; each
// group stores eight bytes, so up to o + 32 may be written.
inline void Squeeze32(__m256i v, std::uint32_t gone, unsigned char* out, std::size_t& o) {
  for (int half = 0; half < 2; ++half, gone >>= 16) {
    const __m128i lane = half ? _mm256_extracti128_si256(v, 1) : _mm256_castsi256_si128(v);
    const unsigned lo = gone & 0xFF, hi = (gone >> 8) & 0xFF;
    const __m128i kept = _mm_shuffle_epi8(
        lane, _mm_set_epi64x(static_cast<long long>(kKeep.of[hi] + 0x0808080808080808ull),
                             static_cast<long long>(kKeep.of[lo])));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + o), kept);
    o += 8 - Bits(lo);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + o), _mm_unpackhi_epi64(kept, kept));
    o += 8 - Bits(hi);
  }
}

// Every character that shrinks found for the whole block at once, its lead made its ASCII byte,
// and the trails squeezed out group by group: no branch that depends on the text. A trail that
// goes with the block's byte 63 is the next block's byte 0.
Progress HalfWidthByShuffles(const unsigned char* s, std::size_t n, unsigned char* out) {
  Walk w(s, n, 0);
  std::size_t o = 0;
  bool trail_gone = false;  // byte 0 is the trail of a character that shrank
  for (; w.More();) {
    const unsigned char* p = w.At();
    const Block b(p);
    const Chars c = w.Scan(b);
    const auto* in = reinterpret_cast<const __m256i*>(p);
    const auto* next = reinterpret_cast<const __m256i*>(p + 1);
    const __m256i in_lo = _mm256_loadu_si256(in), in_hi = _mm256_loadu_si256(in + 1);
    const __m256i form_lo = HalfForms(in_lo, _mm256_loadu_si256(next));
    const __m256i form_hi = HalfForms(in_hi, _mm256_loadu_si256(next + 1));
    const __m256i zero = _mm256_setzero_si256();
    const std::uint64_t none =
        static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(form_lo, zero)))) |
        static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(form_hi, zero))))
            << 32;
    const std::uint64_t shrinks = c.leads & ~none;
    const std::uint64_t gone = shrinks << 1 | static_cast<std::uint64_t>(trail_gone);
    trail_gone = (shrinks >> 63) != 0;
    assert(o <= w.Position());  // so each group's eight-byte store stays behind what was read
    Squeeze32(_mm256_blendv_epi8(in_lo, form_lo, ByteMask(static_cast<std::uint32_t>(shrinks))),
              static_cast<std::uint32_t>(gone), out, o);
    Squeeze32(
        _mm256_blendv_epi8(in_hi, form_hi, ByteMask(static_cast<std::uint32_t>(shrinks >> 32))),
        static_cast<std::uint32_t>(gone >> 32), out, o);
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

// ---- Full width by byte shuffles ----------------------------------------------------------

// For each group of eight bytes, by which of them widen (bit k: byte k): per output byte, the
// index of the byte it comes from in the group's eight bytes (a widened one's lead among them)
// followed by the eight trails.
struct WidenShuffles {
  unsigned char of[256][16];
};
constexpr WidenShuffles MakeWidenShuffles() {
  WidenShuffles t{};
  for (unsigned wide = 0; wide < 256; ++wide) {
    unsigned o = 0;
    for (unsigned char k = 0; k < 8; ++k) {
      t.of[wide][o++] = k;
      if ((wide >> k) & 1) t.of[wide][o++] = k + 8;
    }
  }
  return t;
}
constexpr WidenShuffles kWiden = MakeWidenShuffles();

// The shuffles of two groups, to the low lane and the high one.
inline __m256i WidenShuffles2(unsigned low, unsigned high) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(kWiden.of[high]),
                             reinterpret_cast<const __m128i*>(kWiden.of[low]));
}

// A widened group to out + o: sixteen bytes stored, 8 + Bits(wide) kept.
inline void StoreGroup(__m128i v, unsigned wide, unsigned char* out, std::size_t& o) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), v);
  o += 8 + Bits(wide);
}

// 32 bytes whose printable one-byte characters are the bits of `wide`, to out + o with those
// made full width. Each 128-bit lane holds a group's eight bytes (leads for the ones that widen)
// and their eight trails, from which the group's output is shuffled; each group stores sixteen
// bytes.
inline void Widen32(__m256i x, std::uint32_t wide, unsigned char* out, std::size_t& o) {
  const __m256i space = _mm256_cmpeq_epi8(x, Splat(' ')), tilde = _mm256_cmpeq_epi8(x, Splat('~'));
  const __m256i lead = _mm256_blendv_epi8(
      x, _mm256_blendv_epi8(Splat(0xA3), Splat(0xA1), _mm256_or_si256(space, tilde)),
      ByteMask(wide));
  const __m256i trail = _mm256_blendv_epi8(
      _mm256_blendv_epi8(_mm256_or_si256(x, Splat(0x80)), Splat(0xA1), space), Splat(0xAB), tilde);
  // Groups 0 and 2 of the 32 bytes, then 1 and 3.
  const __m256i even = _mm256_unpacklo_epi64(lead, trail), odd = _mm256_unpackhi_epi64(lead, trail);
  const unsigned w0 = wide & 0xFF, w1 = (wide >> 8) & 0xFF, w2 = (wide >> 16) & 0xFF,
                 w3 = wide >> 24;
  const __m256i v02 = _mm256_shuffle_epi8(even, WidenShuffles2(w0, w2));
  const __m256i v13 = _mm256_shuffle_epi8(odd, WidenShuffles2(w1, w3));
  StoreGroup(_mm256_castsi256_si128(v02), w0, out, o);
  StoreGroup(_mm256_castsi256_si128(v13), w1, out, o);
  StoreGroup(_mm256_extracti128_si256(v02, 1), w2, out, o);
  StoreGroup(_mm256_extracti128_si256(v13, 1), w3, out, o);
}

// Every printable one-byte character of a block widened group by group, with no branch that
// depends on the text; every other byte (a trail at byte 0 among them) copied as it stands.
Progress FullWidthByShuffles(const unsigned char* s, std::size_t n, unsigned char* out,
                             std::size_t size) {
  Walk w(s, n, 0);
  std::size_t o = 0;
  for (; w.More(o, size);) {
    const unsigned char* p = w.At();
    const Block b(p);
    const Chars c = w.Scan(b);
    const std::uint64_t wide = c.singles & b.Printable();
    const auto* in = reinterpret_cast<const __m256i*>(p);
    Widen32(_mm256_loadu_si256(in), static_cast<std::uint32_t>(wide), out, o);
    Widen32(_mm256_loadu_si256(in + 1), static_cast<std::uint32_t>(wide >> 32), out, o);
    _mm_prefetch(reinterpret_cast<const char*>(out + o) + 8 * kBlock, _MM_HINT_T0);
    w.Next(c);
  }
  std::size_t i = w.Position();
  if (w.TrailFirst()) out[o++] = s[i++];
  return {i, o};
}

// ---- Half width cell by cell ----------------------------------------------------------

// Sixteen cells at a time: each cell's form from its two bytes, and the second byte of every
// cell that becomes one byte squeezed out.
Progress HalveCellsByShuffles(const unsigned char* cells, std::size_t count, std::uint16_t blanks,
                              unsigned char* out) {
  const __m256i first_bytes = _mm256_set1_epi16(0x00FF), second_bytes = _mm256_set1_epi16(-256);
  const __m256i blank_cells = _mm256_set1_epi16(static_cast<short>(blanks));
  const __m256i zero = _mm256_setzero_si256();
  std::size_t k = 0, o = 0;
  for (; k + 16 <= count; k += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + 2 * k));
    // Each cell's form at its first byte (its second byte standing as the trail), 0 at its second.
    const __m256i form = _mm256_and_si256(HalfForms(v, _mm256_srli_epi16(v, 8)), first_bytes);
    const __m256i blank = _mm256_cmpeq_epi16(_mm256_and_si256(v, first_bytes), zero);
    const __m256i formed = _mm256_xor_si256(_mm256_cmpeq_epi16(form, zero), _mm256_set1_epi8(-1));
    const __m256i one_byte = _mm256_andnot_si256(
        blank,
        _mm256_or_si256(_mm256_cmpeq_epi16(_mm256_and_si256(v, second_bytes), zero), formed));
    const __m256i value =
        _mm256_blendv_epi8(_mm256_blendv_epi8(v, form, formed), blank_cells, blank);
    const auto gone = static_cast<std::uint32_t>(_mm256_movemask_epi8(one_byte)) & 0xAAAAAAAAu;
    Squeeze32(value, gone, out, o);
  }
  return {k, o};
}

// The shared walks, with these in place of those that move bytes by the run.
constexpr Kernel WithByteShuffles(Kernel k) {
  k.halve_cells = &HalveCellsByShuffles;
  k.full_width = &FullWidthByShuffles;
  k.half_width = &HalfWidthByShuffles;
  return k;
}

}  // namespace avx2

// What the target region above builds for, and the registers' state saved by the system.
const Kernel kAvx2Kernel = avx2::WithByteShuffles(avx2::Implementation(
    "avx2", cpu::kAvx | cpu::kAvx2 | cpu::kBmi1 | cpu::kBmi2 | cpu::kPopcnt | cpu::kAvxStateSaved));

}  // namespace quillora::detail

#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif

#endif
