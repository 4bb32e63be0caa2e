#include "quillora/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fast.h"
#include "kernels/kernels.h"
#include "splitter.h"
#include "walk.h"

namespace quillora {

using detail::IsLeadByte;

using detail::Bytes;

bool IsEmpty(TextView t) { return t.empty(); }

std::int32_t TextLength(TextView t) { return static_cast<std::int32_t>(t.size()); }

Text TextLeft(TextView t, std::int32_t n) {
  if (n <= 0) return Text();
  return Text(t.substr(0, std::min<std::size_t>(static_cast<std::size_t>(n), t.size())));
}

Text TextRight(TextView t, std::int32_t n) {
  if (n <= 0) return Text();
  const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), t.size());
  return Text(t.substr(t.size() - k));
}

Text BlankText(std::int32_t n) {
  if (n <= 0) return Text();
  return Text(static_cast<std::size_t>(n), ' ');
}

Text Concat(std::initializer_list<TextView> parts) {
  std::size_t size = 0;
  for (TextView p : parts) size += p.size();
  Text r;
  r.reserve(size);
  for (TextView p : parts) r.append(p);
  return r;
}

TextList SplitText(TextView t, TextView delimiter) {
  TextList pieces;
  detail::Splitter split(t, delimiter);
  TextView piece;
  while (split.Next(piece)) pieces.emplace_back(piece);
  return pieces;
}

Text RemoveLineBreaks(TextView t) {
  const unsigned char* s = Bytes(t);
  const std::size_t n = t.size();
  Text r = detail::UninitializedText(n);
  unsigned char* out = Bytes(r);
  auto [i, o] = detail::ActiveKernel().remove_line_breaks(s, n, out);
  while (i + 2 <= n) {
    if (s[i] == '\r' && s[i + 1] == '\n') {
      i += 2;
    } else if (IsLeadByte(s[i])) {
      out[o++] = s[i++];
      out[o++] = s[i++];
    } else {
      out[o++] = s[i++];
    }
  }
  while (i < n) out[o++] = s[i++];  // fewer than two bytes left: kept as they are
  r.resize(o);
  return r;
}

Text RemoveAllSpaces(TextView t) {
  const unsigned char* s = Bytes(t);
  const std::size_t n = t.size();
  Text r(n, '\0');
  unsigned char* out = Bytes(r);
  std::size_t i = 0, o = 0;
  while (i < n) {
    if (!IsLeadByte(s[i])) {
      if (s[i] != ' ') out[o++] = s[i];
      ++i;
    } else if (i + 1 < n) {
      if (!(s[i] == 0xA1 && s[i + 1] == 0xA1)) {
        out[o++] = s[i];
        out[o++] = s[i + 1];
      }
      i += 2;
    } else {
      break;  // dangling lead byte: dropped
    }
  }
  r.resize(o);
  return r;
}

namespace {

bool AllHigh16(const unsigned char* p) {
  return (detail::Load8(p) & detail::Load8(p + 8) & detail::kHighBits) == detail::kHighBits;
}

}  // namespace

namespace {

// ToFullWidth's exact size: every byte one, a lead one more for its trail, a printable byte one
// more.
std::size_t FullWidthSize(const detail::Kernel& kernel, const unsigned char* s, std::size_t n) {
  auto [i, size] = kernel.full_width_size(s, n);
  while (i < n) {
    if (!IsLeadByte(s[i])) {
      size += detail::HasFullWidthForm(s[i]) ? 2 : 1;
      ++i;
    } else if (i + 16 <= n && AllHigh16(s + i)) {
      size += 16;  // at a character start, sixteen high bytes are eight whole characters
      i += 16;
    } else if (i + 1 < n) {
      size += 2;
      i += 2;
    } else {
      break;
    }
  }
  return size;
}

}  // namespace

Text ToFullWidth(TextView t) {
  const unsigned char* s = Bytes(t);
  const std::size_t n = t.size();
  const detail::Kernel& kernel = detail::ActiveKernel();
  // At most two bytes a byte: the result is allocated at that bound without a fill, written in
  // one pass and cut to what was written, instead of being sized by a pass of its own first.
  // Only a text whose bound is beyond a text's length is sized exactly.
  const std::size_t capacity =
      n <= static_cast<std::size_t>(kMaxTextLength) / 2 ? 2 * n : FullWidthSize(kernel, s, n);
  Text r = detail::UninitializedText(capacity);
  unsigned char* out = Bytes(r);
  auto [i, o] = kernel.full_width(s, n, out, capacity);
  while (i < n) {
    const unsigned char b = s[i];
    if (!IsLeadByte(b)) {
      if (detail::HasFullWidthForm(b)) {
        out[o++] = detail::FullWidthLead(b);
        out[o++] = detail::FullWidthTrail(b);
      } else {
        out[o++] = b;
      }
      ++i;
    } else if (i + 16 <= n && capacity - o >= 16 && AllHigh16(s + i)) {
      std::memcpy(out + o, s + i, 16);  // eight whole characters
      i += 16;
      o += 16;
    } else if (i + 1 < n) {
      out[o++] = b;
      out[o++] = s[i + 1];
      i += 2;
    } else {
      break;  // a dangling lead byte: dropped
    }
  }
  r.resize(o);
  return r;
}

const unsigned char* detail::HalfWidthPairTable() {
  static const auto* table = [] {
    static unsigned char t[65536];
    for (unsigned lead = 0; lead < 256; ++lead) {
      for (unsigned trail = 0; trail < 256; ++trail) {
        t[PairIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))] =
            HalfWidthOf(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      }
    }
    return t;
  }();
  return table;
}

std::size_t detail::HalfWidthInto(const unsigned char* src, std::size_t n, unsigned char* dst) {
  const unsigned char* half = HalfWidthPairTable();
  auto [i, o] = ActiveKernel().half_width(src, n, dst);
  while (i < n) {
    const unsigned char b = src[i];
    if (!IsLeadByte(b)) {
      dst[o++] = b;
      ++i;
    } else if (i + 1 < n) {
      if (const unsigned char ascii = half[Load2(src + i)]) {
        dst[o++] = ascii;
      } else {
        dst[o++] = b;
        dst[o++] = src[i + 1];
      }
      i += 2;
    } else {
      break;  // dangling lead byte: dropped
    }
  }
  return o;
}

Text ToHalfWidth(TextView t) {
  Text r = detail::UninitializedText(t.size());
  r.resize(detail::HalfWidthInto(Bytes(t), t.size(), Bytes(r)));
  return r;
}

IntegerReading ReadInteger(TextView t) {
  const Text h = ToHalfWidth(t);
  std::size_t i = 0;
  while (i < h.size() && (h[i] == ' ' || (h[i] >= 0x09 && h[i] <= 0x0D))) ++i;
  bool negative = false;
  if (i < h.size() && (h[i] == '+' || h[i] == '-')) negative = h[i++] == '-';
  // The most a number of this sign holds without wrapping.
  const std::uint64_t most = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  IntegerReading r;
  std::uint32_t value = 0;  // unsigned: the wrap-around is defined
  std::uint64_t exact = 0;  // the digits so far while they fit
  for (; i < h.size() && h[i] >= '0' && h[i] <= '9'; ++i) {
    const auto digit = static_cast<std::uint32_t>(h[i] - '0');
    value = value * 10u + digit;
    if (!r.wrapped) {
      exact = exact * 10 + digit;
      r.wrapped = exact > most;
    }
  }
  if (negative) value = 0u - value;
  r.value = static_cast<std::int32_t>(value);
  return r;
}

std::int32_t ToInteger(TextView t) { return ReadInteger(t).value; }

std::string_view NoResultMessage(NoResult why) {
  static_assert(kMaxTextLength == 2147483647, "the messages name the limit");
  switch (why) {
    case NoResult::kEmptyInput:
      return "the input is empty";
    case NoResult::kCountNotANumber:
      return "the per-column count is 0 (or not a number)";
    case NoResult::kCountBelowOne:
      return "the per-column count is below 1";
    case NoResult::kCountWrapsAround:
      return "the per-column count wraps around in 32 bits to a number below 1";
    case NoResult::kEmptyMarker:
      return "the marker is empty";
    case NoResult::kTooLarge:
      return "the result would be larger than 2147483647 bytes";
    case NoResult::kInvalidUtf8:
      return "the text is not valid UTF-8";
    case NoResult::kTooManyCharacters:
      return "more different characters outside GBK than there are codes for";
    case NoResult::kCodedTooLong:
      return "the text coded in cells would be larger than 2147483647 bytes";
  }
  return "no result";
}

std::int32_t TruncateToInteger(double x) {
  if (!std::isfinite(x)) return 0;
  // The low 32 bits of the truncated value, worked out exactly for any magnitude.
  double low = std::fmod(std::trunc(x), 4294967296.0);
  if (low < 0) low += 4294967296.0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}

}  // namespace quillora
