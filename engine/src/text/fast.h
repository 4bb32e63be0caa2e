// Small helpers of the engine's operations: words read from bytes, results allocated without a
// fill, and the pair tables. The block walks are the kernels' (kernels.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "quillora/text.h"

namespace quillora::detail {

// Words are read in text order, lowest byte first: a pair table is indexed by a character's two
// bytes read as one little-endian word (lead | trail << 8).
static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
inline constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

// Whether any byte of v is b.
inline bool HasByte(std::uint64_t v, unsigned char b) {
  const std::uint64_t x = v ^ (kLowBits * b);
  return ((x - kLowBits) & ~x & kHighBits) != 0;
}

inline std::uint64_t Load8(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void Store8(unsigned char* p, std::uint64_t v) { std::memcpy(p, &v, 8); }
inline std::uint16_t Load2(const unsigned char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store2(unsigned char* p, std::uint16_t v) { std::memcpy(p, &v, 2); }
inline constexpr std::uint16_t PairIndex(unsigned char lead, unsigned char trail) {
  return static_cast<std::uint16_t>(lead | trail << 8);
}

// A text of n bytes whose content the caller writes in full; spares the zero fill.
inline Text UninitializedText(std::size_t n) {
  Text t;
#ifdef __cpp_lib_string_resize_and_overwrite
  // Return n itself: some libraries hand the operation the grown capacity instead of n.
  t.resize_and_overwrite(n, [n](char*, std::size_t) { return n; });
#else
  t.resize(n);
#endif
  return t;
}

inline unsigned char* Bytes(Text& t) { return reinterpret_cast<unsigned char*>(t.data()); }
inline const unsigned char* Bytes(TextView t) {
  return reinterpret_cast<const unsigned char*>(t.data());
}

// Pair tables, all indexed by PairIndex and (but the half-width one) giving the result the same
// way. The traditional form of every pair, identity where the table has none:
const std::uint16_t* TraditionalPairTable();
// The same with every bracket, quotation mark and dash then turned to its vertical form; after the
// traditional table or on its own.
const std::uint16_t* VerticalPairTable(bool after_traditional);
// The ASCII byte of every pair that has a half-width form, else 0.
const unsigned char* HalfWidthPairTable();

}  // namespace quillora::detail
