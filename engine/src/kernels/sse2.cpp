// The block walks on 16-byte SSE2 vectors, the x86-64 baseline.
#include "kernels.h"

#if QUILLORA_SSE2_KERNEL
#include <emmintrin.h>
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

#include <cassert>
#include <cstring>

#include "text/fast.h"
#include "text/walk.h"

namespace quillora::detail {

namespace sse2 {

// The 64 bytes at p, in four registers.
class Block {
 public:
  explicit Block(const unsigned char* p) {
    for (int k = 0; k < 4; ++k) v_[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + k);
  }
  std::uint64_t High() const { return Mask(v_[0], v_[1], v_[2], v_[3]); }
  std::uint64_t Eq(unsigned char b) const {
    const __m128i x = _mm_set1_epi8(static_cast<char>(b));
    return Mask(_mm_cmpeq_epi8(v_[0], x), _mm_cmpeq_epi8(v_[1], x), _mm_cmpeq_epi8(v_[2], x),
                _mm_cmpeq_epi8(v_[3], x));
  }
  // 0x20 to 0x7E: above 0x1F and below 0x7F as signed bytes (0x80 and above are negative).
  std::uint64_t Printable() const {
    __m128i m[4];
    for (int k = 0; k < 4; ++k) {
      m[k] = _mm_and_si128(_mm_cmpgt_epi8(v_[k], _mm_set1_epi8(0x1F)),
                           _mm_cmplt_epi8(v_[k], _mm_set1_epi8(0x7F)));
    }
    return Mask(m[0], m[1], m[2], m[3]);
  }

 private:
  static std::uint64_t Mask(__m128i a, __m128i b, __m128i c, __m128i d) {
    const auto bits = [](__m128i x) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(x)));
    };
    return bits(a) | bits(b) << 16 | bits(c) << 32 | bits(d) << 48;
  }
  __m128i v_[4];
};

inline void Copy64(unsigned char* dst, const unsigned char* src) {
  __m128i v[4];
  for (int k = 0; k < 4; ++k) v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src) + k);
  for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst) + k, v[k]);
}

// By hand: the baseline has no popcnt instruction, and the library call costs more than this.
inline std::size_t Bits(std::uint64_t m) {
  m = m - ((m >> 1) & 0x5555555555555555ull);
  m = (m & 0x3333333333333333ull) + ((m >> 2) & 0x3333333333333333ull);
  m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<std::size_t>((m * 0x0101010101010101ull) >> 56);
}

inline int LowestBit(std::uint64_t m) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long k;
  _BitScanForward64(&k, m);
  return static_cast<int>(k);
#else
  return __builtin_ctzll(m);
#endif
}

inline unsigned char MapBlock(const unsigned char* p, std::uint64_t leads,
                              const std::uint16_t* table, unsigned char* dst) {
  Copy64(dst, p);
  for (; leads; leads &= leads - 1) {
    const int k = LowestBit(leads);
    Store2(dst + k, table[Load2(p + k)]);
  }
  return dst[64];
}

// SSE2 has no byte shuffle: the vertical forms go through their pair table like any other.
inline unsigned char MapWorkingBlock(const WorkingParams& params, const unsigned char* p,
                                     std::uint64_t leads, unsigned char* dst) {
  return MapBlock(p, leads, params.pairs, dst);
}

#include "blocks.inc"

}  // namespace sse2

const Kernel kSse2Kernel = sse2::Implementation("sse2", 0);  // the x86-64 baseline

}  // namespace quillora::detail

#endif
