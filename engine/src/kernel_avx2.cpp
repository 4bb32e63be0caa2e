// The block walks on 32-byte AVX2 vectors. Only the functions of this file are built for AVX2
// (a target region, not a compiler flag for the file): what it includes and calls, the standard
// library among it, stays built for any x86-64, and it runs only on processors that have AVX2,
// BMI1, BMI2 and POPCNT (kernels.cpp asks the processor).
#include "kernels.h"

#if QUILLORA_X86_KERNELS
#include <immintrin.h>

#include <bit>
#include <cassert>
#include <cstring>

#include "fast.h"
#include "walk.h"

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

#include "kernel_blocks.inc"

}  // namespace avx2

const Kernel kAvx2Kernel = avx2::Implementation("avx2");

}  // namespace quillora::detail

#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif

#endif
