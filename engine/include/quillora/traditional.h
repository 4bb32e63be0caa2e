// Simplified-to-traditional conversion, one character at a time through a fixed table.
#pragma once

#include <array>
#include <cstdint>

#include "quillora/text.h"

namespace quillora {

// A pair of bytes as the conversion table indexes it and gives its results: the two bytes read
// in text order as one little-endian word.
inline constexpr std::uint16_t TraditionalIndex(unsigned char lead, unsigned char trail) {
  return static_cast<std::uint16_t>(lead | trail << 8);
}

// The conversion table, one entry for every pair of bytes: what ToTraditional makes of a
// two-byte character. Every pair it does not convert maps to itself, among them all pairs
// outside the code page's range (HasTraditionalEntry).
using TraditionalTableType = std::array<std::uint16_t, 65536>;
const TraditionalTableType& TraditionalTable();

// Whether the pair (lead, trail) lies in the code page's two-byte range, lead 81..FE and trail
// 40..7E, 80..FE: the only pairs the table may convert.
inline constexpr bool HasTraditionalEntry(unsigned char lead, unsigned char trail) {
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

// Same length as t; every character that the table converts is replaced, the rest is kept.
Text ToTraditional(TextView t);

}  // namespace quillora
