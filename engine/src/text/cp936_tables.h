// The tables of code page 936 that the engine's walks read directly, built once from the one
// table of the code page (cp936_table.inc) at first use.
#pragma once

#include <cstdint>

namespace quillora::detail {

// The two-byte code of every code point of the Basic Multilingual Plane, as lead << 8 | trail, or
// 0 where it has none (every CP936 character is in that plane).
const std::uint16_t* Cp936CodeTable();

// The UTF-8 of every two-byte code, by lead << 8 | trail, packed as utf8::Packed packs it; 0 for
// a pair that is no character.
const std::uint32_t* Cp936Utf8Forms();

}  // namespace quillora::detail
