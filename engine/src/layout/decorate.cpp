#include "quillora/decorate.h"

#include <cstring>

#include "kernels/kernels.h"
#include "text/fast.h"
#include "text/splitter.h"

namespace quillora {

namespace {

constexpr TextView kLineBreak = "\r\n";

// A marker of the window's size goes with its cell as one four-byte word.
constexpr std::size_t kPairMarker = 2;
// A short marker goes as one store of this many bytes, its cell then written over its tail.
constexpr std::size_t kMarkerStore = 16;
constexpr std::size_t kShortMarker = kMarkerStore - 2;

}  // namespace

MaybeText DecorateText(TextView source, TextView marker) {
  if (IsEmpty(marker)) return NoResult::kEmptyMarker;
  const std::int64_t m = static_cast<std::int64_t>(marker.size());
  std::int64_t size = 0;
  {
    detail::Splitter lines(source, kLineBreak);
    for (TextView line; lines.Next(line);) {
      size += static_cast<std::int64_t>(line.size() / 2) * (m + 2) + m + 2;
      if (size > kMaxTextLength) return NoResult::kTooLarge;
    }
  }

  // Short markers are written with stores that run past the end: room for them.
  const bool short_marker = marker.size() != kPairMarker && marker.size() <= kShortMarker;
  Text r =
      detail::UninitializedText(static_cast<std::size_t>(size) + (short_marker ? kMarkerStore : 0));
  char* out = r.data();
  detail::Splitter lines(source, kLineBreak);
  if (marker.size() == kPairMarker) {
    // The window's markers: a marker and a cell are one four-byte word.
    const detail::Kernel& kernel = detail::ActiveKernel();
    std::uint16_t m2;
    std::memcpy(&m2, marker.data(), kPairMarker);
    for (TextView line; lines.Next(line);) {
      const std::size_t k = line.size() / 2;
      kernel.interleave_marker(reinterpret_cast<const unsigned char*>(line.data()), k, m2,
                               reinterpret_cast<unsigned char*>(out));
      out += 4 * k;
      std::memcpy(out, marker.data(), 2);
      std::memcpy(out + 2, "\r\n", 2);
      out += 4;
    }
    return r;
  }
  if (short_marker) {
    // One store of the marker, then the cell over its tail; the room past the end is cut off
    // again afterwards.
    char pattern[kMarkerStore] = {};
    std::memcpy(pattern, marker.data(), marker.size());
    const std::size_t step = marker.size() + 2;
    for (TextView line; lines.Next(line);) {
      const char* cell = line.data();
      for (std::size_t k = line.size() / 2; k > 0; --k, cell += 2, out += step) {
        std::memcpy(out, pattern, kMarkerStore);
        std::memcpy(out + marker.size(), cell, 2);
      }
      std::memcpy(out, pattern, kMarkerStore);
      std::memcpy(out + marker.size(), "\r\n", 2);
      out += step;
    }
    r.resize(static_cast<std::size_t>(size));
    return r;
  }
  for (TextView line; lines.Next(line);) {
    const char* cell = line.data();
    for (std::size_t k = line.size() / 2; k > 0; --k, cell += 2) {
      std::memcpy(out, marker.data(), marker.size());
      out += marker.size();
      *out++ = cell[0];
      *out++ = cell[1];
    }
    std::memcpy(out, marker.data(), marker.size());
    out += marker.size();
    *out++ = '\r';
    *out++ = '\n';
  }
  return r;
}

}  // namespace quillora
