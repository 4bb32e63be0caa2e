#include "quillora/cp936.h"

#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace quillora {
namespace {

// Lead bytes 0x81..0xFE, trail bytes 0x40..0x7E and 0x80..0xFE.
constexpr int kRows = 126;
constexpr int kTrails = 190;

// The code point of every pair, row by row; 0 where the pair is no character.
constexpr std::uint16_t kCodePoints[kRows * kTrails] = {
#include "cp936_table.inc"
};

bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
int PairIndex(unsigned char lead, unsigned char trail) {
  return (lead - 0x81) * kTrails + (trail < 0x7F ? trail - 0x40 : trail - 0x41);
}

// The code of every code point of the Basic Multilingual Plane (every character of the table is
// there), built once from the table.
const std::uint16_t* CodeTable() {
  static const std::unique_ptr<std::uint16_t[]> table = [] {
    auto t = std::make_unique<std::uint16_t[]>(0x10000);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const char32_t cp = kCodePoints[PairIndex(lead, trail)];
        if (cp != 0) t[cp] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
    return t;
  }();
  return table.get();
}

// The UTF-8 form of every pair, indexed by (lead - 0x81) * 192 + trail - 0x40 over the trails
// 0x40..0xFF: its bytes in text order in the low three bytes, its length in the high byte; 0
// where the pair is no character. Built once from the table.
constexpr int kUtf8Trails = 192;

constexpr std::uint32_t PackUtf8(char32_t cp) {
  if (cp < 0x800) return 2u << 24 | (0x80 | (cp & 0x3F)) << 8 | (0xC0 | cp >> 6);
  return 3u << 24 | (0x80 | (cp & 0x3F)) << 16 | (0x80 | ((cp >> 6) & 0x3F)) << 8 |
         (0xE0 | cp >> 12);
}

const std::uint32_t* Utf8Table() {
  static const std::unique_ptr<std::uint32_t[]> table = [] {
    auto t = std::make_unique<std::uint32_t[]>(kRows * kUtf8Trails);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const char32_t cp = kCodePoints[PairIndex(lead, trail)];
        if (cp != 0) t[(lead - 0x81) * kUtf8Trails + trail - 0x40] = PackUtf8(cp);
      }
    }
    return t;
  }();
  return table.get();
}

// Words and packed UTF-8 are read and stored lowest byte first.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kOnes = 0x0101010101010101ull;

std::uint64_t Load8(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
// Whether any byte of v is b; exact for words of ASCII bytes.
bool HasByte(std::uint64_t v, unsigned char b) {
  const std::uint64_t x = v ^ (kOnes * b);
  return ((x - kOnes) & ~x & kHighBits) != 0;
}

// A string of n bytes that `write` fills in full, without a fill before it.
template <class Write>
std::string WrittenString(std::size_t n, Write write) {
  std::string s;
#ifdef __cpp_lib_string_resize_and_overwrite
  // Return n itself: some libraries hand the operation the grown capacity instead of n.
  s.resize_and_overwrite(n, [&](char* p, std::size_t) {
    write(reinterpret_cast<unsigned char*>(p));
    return n;
  });
#else
  s.resize(n);
  write(reinterpret_cast<unsigned char*>(s.data()));
#endif
  return s;
}

// ---- CP936 to UTF-8 ---------------------------------------------------------------------------
// One walk, run once with a counting sink and once with a writing one, so both see the same
// pieces.

constexpr std::uint32_t kReplacement = 3u << 24 | 0xBD << 16 | 0xBF << 8 | 0xEF;  // U+FFFD
constexpr std::uint32_t kEuroUtf8 = PackUtf8(kEuroSign);

template <class Sink>
void WalkCp936(TextView text, std::string_view line_end, Sink& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const bool keep_crlf = line_end == "\r\n";
  const std::uint32_t* utf8 = Utf8Table();
  std::size_t i = 0;
  while (i < n) {
    if (n - i >= 8) {
      const std::uint64_t v = Load8(s + i);
      if ((v & kHighBits) == 0 && (keep_crlf || !HasByte(v, '\r'))) {
        out.Copy(s + i, 8);
        i += 8;
        continue;
      }
    }
    const unsigned char b = s[i];
    if (b < 0x80) {
      if (b == '\r' && !keep_crlf && i + 1 < n && s[i + 1] == '\n') {
        out.Copy(reinterpret_cast<const unsigned char*>(line_end.data()), line_end.size());
        i += 2;
      } else {
        out.Copy(s + i, 1);
        ++i;
      }
    } else if (IsLead(b) && i + 1 < n && IsTrail(s[i + 1])) {
      const std::uint32_t e = utf8[(b - 0x81) * kUtf8Trails + s[i + 1] - 0x40];
      if (e != 0) {
        out.Packed(e);
      } else {
        out.Packed(kReplacement);
        out.Replaced(2);
      }
      i += 2;
    } else {
      out.Packed(b == kCp936EuroByte ? kEuroUtf8 : kReplacement);
      if (b != kCp936EuroByte) out.Replaced(1);
      ++i;
    }
  }
}

struct Utf8Counter {
  std::uint64_t length = 0;
  std::size_t replaced = 0;
  void Copy(const unsigned char*, std::size_t k) { length += k; }
  void Packed(std::uint32_t e) { length += e >> 24; }
  void Replaced(std::size_t k) { replaced += k; }
};

struct Utf8Writer {
  unsigned char* p;
  unsigned char* end;
  void Copy(const unsigned char* from, std::size_t k) {
    std::memcpy(p, from, k);
    p += k;
  }
  // All four bytes at once where there is room (the fourth is overwritten by what follows).
  void Packed(std::uint32_t e) {
    if (end - p >= 4) {
      std::memcpy(p, &e, 4);
    } else {
      p[0] = static_cast<unsigned char>(e);
      p[1] = static_cast<unsigned char>(e >> 8);
      if ((e >> 24) == 3) p[2] = static_cast<unsigned char>(e >> 16);
    }
    p += e >> 24;
  }
  void Replaced(std::size_t) {}
};

// ---- UTF-8 to CP936 ---------------------------------------------------------------------------

constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point of the UTF-8 sequence at s[i] and its length, or kInvalid.
char32_t DecodeUtf8(const unsigned char* s, std::size_t n, std::size_t i, std::size_t& len) {
  const unsigned char c = s[i];
  const auto cont = [&](std::size_t k) { return (s[i + k] & 0xC0) == 0x80; };
  if (c >= 0xE0 && c <= 0xEF) {
    if (n - i < 3 || !cont(1) || !cont(2)) return kInvalid;
    const char32_t cp = (c & 0x0Fu) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu);
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
    len = 3;
    return cp;
  }
  if (c >= 0xC2 && c <= 0xDF) {
    if (n - i < 2 || !cont(1)) return kInvalid;
    len = 2;
    return (c & 0x1Fu) << 6 | (s[i + 1] & 0x3Fu);
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (n - i < 4 || !cont(1) || !cont(2) || !cont(3)) return kInvalid;
    const char32_t cp =
        (c & 0x07u) << 18 | (s[i + 1] & 0x3Fu) << 12 | (s[i + 2] & 0x3Fu) << 6 | (s[i + 3] & 0x3Fu);
    if (cp < 0x10000 || cp > 0x10FFFF) return kInvalid;
    len = 4;
    return cp;
  }
  return kInvalid;
}

// Walks the text into `out`; on the first failure stops and says what and where in `failure`.
template <class Sink>
bool WalkUtf8(std::string_view text, bool crlf, Sink& out, Cp936FromUtf8& failure) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::uint16_t* codes = CodeTable();
  std::size_t i = 0;
  while (i < n) {
    if (n - i >= 8) {
      const std::uint64_t v = Load8(s + i);
      if ((v & kHighBits) == 0 && (!crlf || !HasByte(v, '\n'))) {
        out.Copy(s + i, 8);
        i += 8;
        continue;
      }
    }
    const unsigned char b = s[i];
    if (b < 0x80) {
      if (b == '\n' && crlf && (i == 0 || s[i - 1] != '\r')) out.Byte('\r');
      out.Byte(b);
      ++i;
      continue;
    }
    std::size_t len = 3;
    char32_t cp;
    // Most of a Chinese text: three bytes led by E1..EC or EE..EF, which can be neither overlong
    // nor a surrogate.
    if (b >= 0xE1 && b <= 0xEF && b != 0xED && n - i >= 3 && (s[i + 1] & 0xC0) == 0x80 &&
        (s[i + 2] & 0xC0) == 0x80) {
      cp = (b & 0x0Fu) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu);
    } else {
      cp = DecodeUtf8(s, n, i, len);
    }
    if (cp == kInvalid) {
      failure.status = Cp936FromUtf8::Status::kInvalidUtf8;
      failure.at = i;
      return false;
    }
    if (cp == kEuroSign) {
      out.Byte(kCp936EuroByte);
    } else if (const std::uint16_t code = cp < 0x10000 ? codes[cp] : 0; code != 0) {
      out.Byte(static_cast<unsigned char>(code >> 8));
      out.Byte(static_cast<unsigned char>(code));
    } else {
      failure.status = Cp936FromUtf8::Status::kNoCp936Form;
      failure.at = i;
      failure.code_point = cp;
      return false;
    }
    i += len;
  }
  return true;
}

struct Cp936Counter {
  std::uint64_t length = 0;
  void Copy(const unsigned char*, std::size_t k) { length += k; }
  void Byte(unsigned char) { ++length; }
};

struct Cp936Writer {
  unsigned char* p;
  void Copy(const unsigned char* from, std::size_t k) {
    std::memcpy(p, from, k);
    p += k;
  }
  void Byte(unsigned char b) { *p++ = b; }
};

}  // namespace

std::uint16_t Cp936Code(char32_t code_point) {
  return code_point < 0x10000 ? CodeTable()[code_point] : 0;
}

const std::uint16_t* Cp936Codes() { return CodeTable(); }

char32_t Cp936CodePoint(std::uint16_t code) {
  const unsigned char lead = static_cast<unsigned char>(code >> 8);
  const unsigned char trail = static_cast<unsigned char>(code);
  return IsLead(lead) && IsTrail(trail) ? kCodePoints[PairIndex(lead, trail)] : 0;
}

std::size_t Utf8SequenceLength(std::string_view utf8, std::size_t at) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  const unsigned char b = s[at];
  if (b < 0x80) return 1;
  // Most of a Chinese text: three bytes led by E1..EC or EE..EF, which can be neither overlong
  // nor a surrogate; emoji and the rest of the planes up to U+3FFFF: F0 90..BF, then two more.
  if (b >= 0xE1 && b <= 0xEF && b != 0xED && n - at >= 3 && (s[at + 1] & 0xC0) == 0x80 &&
      (s[at + 2] & 0xC0) == 0x80) {
    return 3;
  }
  if (b == 0xF0 && n - at >= 4 && s[at + 1] >= 0x90 && s[at + 1] <= 0xBF &&
      (s[at + 2] & 0xC0) == 0x80 && (s[at + 3] & 0xC0) == 0x80) {
    return 4;
  }
  std::size_t len = 0;
  return DecodeUtf8(s, n, at, len) == kInvalid ? 0 : len;
}

std::size_t FindInvalidUtf8(std::string_view utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n;) {
    if (n - i >= 8 && (Load8(s + i) & kHighBits) == 0) {
      i += 8;
      continue;
    }
    // Three bytes led by E1 to EC or EE to EF (most of CJK) take no other check.
    if (n - i >= 3 && (s[i] & 0xF0) == 0xE0 && s[i] != 0xE0 && s[i] != 0xED &&
        (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
      i += 3;
      continue;
    }
    const std::size_t len = Utf8SequenceLength(utf8, i);
    if (len == 0) return i;
    i += len;
  }
  return std::string_view::npos;
}

Cp936FromUtf8 Utf8ToCp936(std::string_view utf8, bool crlf_line_ends) {
  Cp936FromUtf8 r;
  Cp936Counter counter;
  if (!WalkUtf8(utf8, crlf_line_ends, counter, r)) return r;
  if (counter.length > static_cast<std::uint64_t>(kMaxTextLength)) {
    r.status = Cp936FromUtf8::Status::kTooLong;
    r.length = counter.length;
    return r;
  }
  r.text = WrittenString(static_cast<std::size_t>(counter.length), [&](unsigned char* p) {
    Cp936Writer writer{p};
    WalkUtf8(utf8, crlf_line_ends, writer, r);
  });
  return r;
}

Utf8FromCp936 Cp936ToUtf8(TextView cp936, std::string_view line_end) {
  Utf8Counter counter;
  WalkCp936(cp936, line_end, counter);
  Utf8FromCp936 r;
  if (counter.length > r.utf8.max_size()) throw std::length_error("UTF-8 text too long");
  r.utf8 = WrittenString(static_cast<std::size_t>(counter.length), [&](unsigned char* p) {
    Utf8Writer writer{p, p + counter.length};
    WalkCp936(cp936, line_end, writer);
  });
  r.replaced = counter.replaced;
  return r;
}

}  // namespace quillora
