// Helpers that make byte mismatches read at a glance.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace quillora::test {

// "D6 D0 0D 0A" for the bytes of s.
inline std::string Hex(std::string_view s) {
  std::string r;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, r.empty() ? "%02X" : " %02X", c);
    r += buf;
  }
  return r.empty() ? "(empty)" : r;
}

// Empty when got and want are the same bytes; otherwise where they first differ, with eight
// bytes of each around that place, the first differing one in brackets:
//   "first difference at byte 70 of 128 (got 127 bytes): want ... A1 [B0] D6 ..., got ... A1 [0D]
//   ..."
inline std::string FirstDifference(std::string_view got, std::string_view want) {
  if (got == want) return {};
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(got.begin(), got.begin() + std::min(got.size(), want.size()), want.begin())
          .first -
      got.begin());
  const auto around = [at](std::string_view s) {
    const std::size_t from = at > 8 ? at - 8 : 0, to = std::min(s.size(), at + 9);
    std::string r = from > 0 ? "... " : "";
    r += Hex(s.substr(from, at - from));
    if (at < s.size()) {
      r += (at > from ? " [" : "[") + Hex(s.substr(at, 1)) + "] " +
           Hex(s.substr(at + 1, to - at - 1));
    } else {
      r += " (end)";
    }
    return r + (to < s.size() ? " ..." : "");
  };
  return "first difference at byte " + std::to_string(at) + " of " + std::to_string(want.size()) +
         " (got " + std::to_string(got.size()) + " bytes): want " + around(want) + ", got " +
         around(got);
}

}  // namespace quillora::test
