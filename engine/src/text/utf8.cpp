// UTF-8 text in cells (Utf8Cells): every character a code of two bytes that the engine's
// generators move as they move a CP936 character, and back. The generators on UTF-8 that use it
// are layout/utf8_generators.cpp.
#include "quillora/utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>

#include "cp936_tables.h"
#include "fast.h"
#include "quillora/cp936.h"
#include "quillora/grapheme.h"
#include "utf8_codec.h"

namespace quillora {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD, for what cannot happen

// The codes that characters outside CP936 take: every pair the walking rule reads as one
// character (a lead byte 0x80 to 0xFF and any byte after it) that is no CP936 character, so that
// no conversion table, width form or space rule of the engine touches it. Trails run from 0x21
// to 0xFE but 0x7F: never a control byte, a space or a zero.
struct ForeignCodes {
  std::vector<std::uint16_t> codes;          // in the order they are handed out
  std::unique_ptr<std::uint16_t[]> numbers;  // by code: its place in `codes` + 1, or 0

  ForeignCodes() : numbers(std::make_unique<std::uint16_t[]>(0x10000)) {
    // The pairs of the CP936 table's own range first, then those with a trail below it.
    for (bool low_trails : {false, true}) {
      for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        for (unsigned trail = low_trails ? 0x21 : 0x40; trail <= (low_trails ? 0x3Fu : 0xFEu);
             ++trail) {
          if (trail == 0x7F) continue;
          const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
          if (Cp936CodePoint(code) != 0) continue;
          codes.push_back(code);
          numbers[code] = static_cast<std::uint16_t>(codes.size());
        }
      }
    }
  }
};

const ForeignCodes& Foreign() {
  static const ForeignCodes foreign;
  return foreign;
}

// SipHash-1-3 (one round a word, three to finish) of a cluster under a 128-bit key: a keyed
// pseudo-random function, so that without the key no text can pick clusters that share slots.
std::uint64_t SipHash13(const std::uint64_t key[2], std::string_view bytes, std::uint64_t head) {
  std::uint64_t v0 = key[0] ^ 0x736F6D6570736575ull, v1 = key[1] ^ 0x646F72616E646F6Dull;
  std::uint64_t v2 = key[0] ^ 0x6C7967656E657261ull, v3 = key[1] ^ 0x7465646279746573ull;
  const auto round = [&] {
    v0 += v1, v1 = std::rotl(v1, 13), v1 ^= v0, v0 = std::rotl(v0, 32);
    v2 += v3, v3 = std::rotl(v3, 16), v3 ^= v2;
    v0 += v3, v3 = std::rotl(v3, 21), v3 ^= v0;
    v2 += v1, v1 = std::rotl(v1, 17), v1 ^= v2, v2 = std::rotl(v2, 32);
  };
  const auto absorb = [&](std::uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  };
  const std::size_t n = bytes.size();
  std::uint64_t last = head;  // the bytes after the last whole word, then the length's low byte
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) absorb(detail::Load8(detail::Bytes(bytes) + i));
    last = 0;
    std::memcpy(&last, bytes.data() + i, n - i);
  }
  absorb(last | static_cast<std::uint64_t>(n) << 56);
  v2 ^= 0xFF;
  round();
  round();
  round();
  return v0 ^ v1 ^ v2 ^ v3;
}

// The key of this process, drawn once from the system's random source.
const std::uint64_t* ProcessKey() {
  static const std::array<std::uint64_t, 2> key = [] {
    std::array<std::uint64_t, 2> k{};
    try {
      std::random_device device;
      for (std::uint64_t& w : k) w = std::uint64_t{device()} << 32 | device();
    } catch (...) {
      // No random source: the clock and an address, which a text cannot choose either.
      k[0] =
          static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
      k[1] = reinterpret_cast<std::uintptr_t>(&k) * 0x9E3779B97F4A7C15ull;
    }
    return k;
  }();
  return key.data();
}

}  // namespace

std::size_t Utf8Cells::Capacity() { return Foreign().codes.size(); }

Utf8Cells::Utf8Cells() : key_{ProcessKey()[0], ProcessKey()[1]} {}

std::uint16_t Utf8Cells::CodeOf(std::string_view cluster) {
  std::uint64_t head = 0;
  std::memcpy(&head, cluster.data(), std::min<std::size_t>(cluster.size(), 8));
  if (cluster.size() > 8) return Lookup(cluster, head);
  // A short cluster met lately is found without the keyed hash. A text can make every look-up
  // here miss, but a miss costs only a look-up in the keyed table, which no text can lengthen.
  Recent& recent = recent_[(head ^ cluster.size()) * 0x9E3779B97F4A7C15ull >> 56];
  if (recent.head == head && recent.length == cluster.size()) return recent.code;
  const std::uint16_t code = Lookup(cluster, head);
  if (code != 0) recent = {head, static_cast<std::uint16_t>(cluster.size()), code};
  return code;
}

std::uint16_t Utf8Cells::Lookup(std::string_view cluster, std::uint64_t head) {
  if (slots_.empty()) slots_.assign(4 * 4096, 0);  // more than twice the codes there are
  const std::uint64_t hash = SipHash13(key_, cluster, head);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) {
      if (entries_.size() == Capacity()) return 0;
      entries_.push_back({clusters_.size(), cluster.size(), head});
      clusters_.append(cluster);
      slots_[at] = static_cast<std::uint32_t>(entries_.size());
      return Foreign().codes[entries_.size() - 1];
    }
    const Entry& e = entries_[slot - 1];
    if (e.head == head && e.length == cluster.size() &&
        (cluster.size() <= 8 || TextView(clusters_).substr(e.at, e.length) == cluster)) {
      return Foreign().codes[slot - 1];
    }
  }
}

namespace {

// What a text's first look finds: the offset of its first invalid UTF-8 sequence (npos for none),
// and its coded length at most, found without cutting it into clusters: two bytes for every
// character but a kept ASCII byte, a line break two bytes however it is written. The bound is
// exact for a text without clusters of several characters, its LFs coded as CR LF.
struct Scan {
  std::size_t invalid_at = std::string_view::npos;
  std::uint64_t bound = 0;
};

Scan ScanText(std::string_view utf8, Utf8Cells::Mode mode) {
  const unsigned char* s = detail::Bytes(utf8);
  const std::size_t n = utf8.size();
  const std::uint64_t ascii = mode == Utf8Cells::Mode::kCells ? 2 : 1;
  using detail::kLowBits;
  Scan scan;
  std::uint64_t& length = scan.bound;
  for (std::size_t i = 0; i < n;) {
    if (n - i >= 8) {
      const std::uint64_t v = detail::Load8(s + i);
      // Eight bytes of printable ASCII: no byte above 0x7E or below 0x20.
      const std::uint64_t odd = v | (v + 0x01 * kLowBits) | ((v - 0x20 * kLowBits) & ~v);
      if ((odd & detail::kHighBits) == 0) {
        length += 8 * ascii;
        i += 8;
        continue;
      }
    }
    const unsigned char b = s[i];
    if (b >= 0x80) {
      const std::size_t len = detail::utf8::DecodeChecked(s + i, n - i).length;
      if (len == 0) {
        scan.invalid_at = i;
        return scan;
      }
      length += 2;
      i += len;
      continue;
    }
    if (b == '\n') {
      length += i > 0 && s[i - 1] == '\r' ? 0 : 2;
    } else if (b == '\r') {
      length += 2;  // alone, a cell; with an LF after it, a line break
    } else if (b < 0x20 || b == 0x7F) {
      length += mode == Utf8Cells::Mode::kWhole ? 1 : 2;
    } else {
      length += ascii;
    }
    ++i;
  }
  return scan;
}

}  // namespace

namespace {

// Whether the character at s[i] of valid UTF-8 starts a cluster whatever comes before it, but for
// a CR, a Prepend or a Regional Indicator before it: ASCII, and the common characters that no rule
// attaches to the one before (CJK ideographs, CJK punctuation but its tone marks, general
// punctuation but ZWNJ and ZWJ, full-width forms). The end of the text too.
inline bool StartsCluster(const unsigned char* s, std::size_t i, std::size_t n) {
  if (i >= n || s[i] < 0x80) return true;
  const unsigned char b = s[i];
  if (b >= 0xE4 && b <= 0xE9) return true;                                         // U+4000..U+9FFF
  if (b == 0xE3) return s[i + 1] == 0x80 && (s[i + 2] < 0xAA || s[i + 2] > 0xAF);  // U+3000..
  if (b == 0xE2) return s[i + 1] == 0x80 && s[i + 2] != 0x8C && s[i + 2] != 0x8D;  // U+2000..
  if (b == 0xEF) return s[i + 1] == 0xBC || s[i + 1] == 0xBD;                      // U+FF00..
  return false;
}

// The length of the common emoji clusters that start at s[i] and end where StartsCluster says so:
// a flag (two Regional Indicators), an emoji with a skin tone, a character with the emoji
// variation selector. 0 for anything else.
inline std::size_t EmojiLength(const unsigned char* s, std::size_t i, std::size_t n) {
  const auto at = [&](std::size_t k, unsigned char a, unsigned char b, unsigned char c) {
    return n - i >= k + 3 && s[i + k] == a && s[i + k + 1] == b && s[i + k + 2] == c;
  };
  const unsigned char b = s[i];
  const bool indicator = b == 0xF0 && at(1, 0x9F, 0x87, s[i + 3]) && s[i + 3] >= 0xA6;
  if (indicator) {
    return n - i >= 8 && at(4, 0xF0, 0x9F, 0x87) && s[i + 7] >= 0xA6 && StartsCluster(s, i + 8, n)
               ? 8
               : 0;
  }
  // Characters that no rule joins to what follows but for the ones these clusters end on: none
  // is a control (U+2000..U+207F, U+FEFF and U+FFF0.. are left out) or a Prepend.
  const bool three = ((b >= 0xE2 && b <= 0xE9) || b == 0xEF) && n - i >= 3 &&
                     !(b == 0xE2 && s[i + 1] <= 0x81) &&
                     !(b == 0xEF && (s[i + 1] == 0xBB || s[i + 1] == 0xBF));
  const std::size_t base = three ? 3 : b == 0xF0 && n - i >= 4 && s[i + 1] == 0x9F ? 4 : 0;
  if (base == 0) return 0;
  if (base == 4 && n - i >= 8 && at(4, 0xF0, 0x9F, 0x8F) && s[i + 7] >= 0xBB &&
      StartsCluster(s, i + 8, n)) {
    return 8;  // a skin tone, U+1F3FB..U+1F3FF
  }
  if (at(base, 0xEF, 0xB8, 0x8F) && StartsCluster(s, i + base + 3, n)) return base + 3;  // VS16
  return 0;
}

}  // namespace

template <class Sink>
bool Utf8Cells::Walk(std::string_view utf8, Mode mode, bool keep_line_ends, Sink& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  const auto put = [&out](std::uint16_t code) {
    out.Bytes(static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code));
  };
  // A character outside CP936, or ASCII that is a cell: its code; false when none is left.
  const auto foreign = [&](std::string_view cluster) {
    const std::uint16_t code = out.counting() ? 1 : CodeOf(cluster);
    if (code == 0) return false;
    put(code);
    return true;
  };
  const std::uint16_t* codes = detail::Cp936CodeTable();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    // Most of a text: a character standing alone, with no rule of clusters to weigh.
    if (b == '\n' || (b == '\r' && i + 1 < n && s[i + 1] == '\n')) {
      if (b == '\n' && keep_line_ends) {
        out.Byte('\n');
      } else {
        out.Bytes('\r', '\n');
      }
      i += b == '\n' ? 1 : 2;
      continue;
    }
    std::size_t length = 0;
    if (b < 0x80 && b != '\r') {
      if (StartsCluster(s, i + 1, n)) length = 1;
    } else if (b >= 0xC2 && b <= 0xDF && (b < 0xD8 || b > 0xDC)) {
      if (StartsCluster(s, i + 2, n)) length = 2;  // no Prepend outside U+0600..U+070F here
    } else if (b >= 0xF0 && s[i + 1] != 0x91 && !(s[i + 1] == 0x9F && s[i + 2] == 0x87)) {
      if (StartsCluster(s, i + 4, n)) length = 4;  // no Prepend or Regional Indicator here
    } else if (((b >= 0xE2 && b <= 0xE9) || b == 0xEF) && StartsCluster(s, i + 3, n)) {
      if (const std::uint16_t code = codes[detail::utf8::DecodeValid(s + i).code_point]) {
        put(code);
        i += 3;
        continue;
      }
      length = 3;
    }
    if (length == 0) length = EmojiLength(s, i, n);
    if (length == 0) length = GraphemeLength(utf8, i);
    const std::string_view cluster = utf8.substr(i, length);
    i += length;
    if (length == 1 && (mode == Mode::kWhole || (mode == Mode::kText && b >= 0x20 && b < 0x7F))) {
      out.Byte(b);
      continue;
    }
    if (b >= 0x80) {
      const detail::utf8::Char c = detail::utf8::DecodeValid(detail::Bytes(cluster));
      if (c.length == length) {
        if (const std::uint16_t code = Cp936Code(c.code_point)) {
          put(code);
          continue;
        }
      }
    }
    if (!foreign(cluster)) return false;
  }
  return true;
}

namespace {

struct CodedCounter {
  std::uint64_t length = 0;
  static constexpr bool counting() { return true; }
  void Byte(unsigned char) { ++length; }
  void Bytes(unsigned char, unsigned char) { length += 2; }
};

struct CodedWriter {
  unsigned char* p;
  static constexpr bool counting() { return false; }
  void Byte(unsigned char b) { *p++ = b; }
  void Bytes(unsigned char a, unsigned char b) {
    p[0] = a;
    p[1] = b;
    p += 2;
  }
};

}  // namespace

Utf8Cells::Coded Utf8Cells::Encode(std::string_view utf8, Mode mode, Text& codes,
                                   LineEnds line_ends) {
  const bool keep = line_ends == LineEnds::kKept;
  Text().swap(codes);
  const Scan scan = ScanText(utf8, mode);
  if (scan.invalid_at != std::string_view::npos) return {Status::kInvalidUtf8, scan.invalid_at};
  // Room for the coded text, measured before anything is allocated: at most the bound, which is
  // as a rule exact; past the length limit, the exact length decides.
  std::uint64_t room = scan.bound;
  if (room > static_cast<std::uint64_t>(kMaxTextLength)) {
    CodedCounter counter;
    Walk(utf8, mode, keep, counter);
    if (counter.length > static_cast<std::uint64_t>(kMaxTextLength)) {
      return {Status::kTooLong, 0, counter.length};
    }
    room = counter.length;
  }
  codes = detail::UninitializedText(static_cast<std::size_t>(room));
  CodedWriter writer{detail::Bytes(codes)};
  if (!Walk(utf8, mode, keep, writer)) {
    Text().swap(codes);
    return {Status::kTooManyCharacters, 0};
  }
  codes.resize(static_cast<std::size_t>(writer.p - detail::Bytes(codes)));
  return {};
}

// Walks the codes: runs of ASCII without CR go to out.Ascii(first byte, count), line breaks to
// out.Bytes(line_end), two-byte codes to out.Form(packed UTF-8), out.Cluster(eight bytes, length)
// or, for a longer cluster, out.Bytes(cluster).
template <class Sink>
void Utf8Cells::VisitDecoded(TextView codes, std::string_view line_end, Sink& out) const {
  const auto* s = reinterpret_cast<const unsigned char*>(codes.data());
  const std::size_t n = codes.size();
  const std::uint16_t* numbers = Foreign().numbers.get();
  const std::uint32_t* forms = detail::Cp936Utf8Forms();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t from = i;
    while (i + 8 <= n) {  // eight bytes of ASCII, none a CR, at once
      const std::uint64_t v = detail::Load8(s + i);
      if ((v & detail::kHighBits) != 0 || detail::HasByte(v, '\r')) break;
      i += 8;
    }
    while (i < n && s[i] < 0x80 && s[i] != '\r') ++i;
    if (i > from) out.Ascii(s + from, i - from);
    if (i >= n) break;
    if (s[i] == '\r') {
      if (i + 1 < n && s[i + 1] == '\n') {
        out.Bytes(line_end);
        i += 2;
      } else {
        out.Ascii(s + i, 1);
        ++i;
      }
      continue;
    }
    if (i + 1 >= n) {  // cannot happen: cells are whole
      out.Bytes(kReplacement);
      break;
    }
    const auto code = static_cast<std::uint16_t>(s[i] << 8 | s[i + 1]);
    i += 2;
    if (const std::uint32_t f = forms[code]) {
      out.Form(f);
    } else if (const std::uint16_t number = numbers[code];
               number != 0 && number <= entries_.size()) {
      const Entry& e = entries_[number - 1];
      if (e.length <= 8) {
        out.Cluster(e.head, e.length);
      } else {
        out.Bytes(TextView(clusters_).substr(e.at, e.length));
      }
    } else {
      out.Bytes(kReplacement);  // cannot happen: the engine makes characters of characters
    }
  }
}

namespace {

// The decoded length, in 64 bits: where size_t has 32, a long cluster repeated in every cell
// passes 4 GiB and would wrap around to a small size.
struct DecodedCounter {
  std::uint64_t size = 0;
  void Ascii(const unsigned char*, std::size_t k) { size += k; }
  void Bytes(std::string_view b) { size += b.size(); }
  void Form(std::uint32_t f) { size += detail::utf8::PackedLength(f); }
  void Cluster(std::uint64_t, std::size_t length) { size += length; }
};

// Writes the decoded text; forms and short clusters are stored whole, four and eight bytes, and
// need room past the end.
struct DecodedWriter {
  char* o;
  void Ascii(const unsigned char* from, std::size_t k) {
    std::memcpy(o, from, k);
    o += k;
  }
  void Bytes(std::string_view b) {
    std::memcpy(o, b.data(), b.size());
    o += b.size();
  }
  void Form(std::uint32_t f) {
    std::memcpy(o, &f, 4);
    o += detail::utf8::PackedLength(f);
  }
  void Cluster(std::uint64_t head, std::size_t length) {
    std::memcpy(o, &head, 8);
    o += length;
  }
};

}  // namespace

std::uint64_t Utf8Cells::DecodedSize(TextView codes, std::string_view line_end) const {
  DecodedCounter counter;
  VisitDecoded(codes, line_end, counter);
  return counter.size;
}

MaybeText Utf8Cells::Decode(TextView codes, std::string_view line_end) const {
  const std::uint64_t size = DecodedSize(codes, line_end);
  if (size > static_cast<std::uint64_t>(kMaxTextLength)) return NoResult::kTooLarge;
  std::string out = detail::UninitializedText(static_cast<std::size_t>(size) + 8);
  DecodedWriter writer{out.data()};
  VisitDecoded(codes, line_end, writer);
  out.resize(static_cast<std::size_t>(size));
  return out;
}

}  // namespace quillora
