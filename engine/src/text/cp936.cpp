/*
 * Converts between CP936 double-byte text and UTF-8, and offers UTF-8 checks used around that
 * conversion. Each direction walks its input twice with one template: first with a counting sink
 * to size the output exactly, then with a writing sink into text of that size. One embedded table
 * gives the code point of each lead/trail pair. Two tables built from it on first use invert it
 * for UTF-8 to CP936, and hold the packed UTF-8 form of each pair.
 */
#include "quillora/cp936.h"

#include <cstring>
#include <memory>
#include <stdexcept>

#include "cp936_tables.h"
#include "fast.h"
#include "utf8_codec.h"

namespace quillora {
namespace {

// Lead bytes 0x81..0xFE, trail bytes 0x40..0x7E and 0x80..0xFE.
constexpr int kRows = 126;
// 0x40..0xFE is 191 values, less the excluded 0x7F.
constexpr int kTrails = 190;

// The code point of every pair, row by row; 0 where the pair is no character.
constexpr std::uint16_t kCodePoints[kRows * kTrails] = {
#include "cp936_table.inc"
};

bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
int TableIndex(unsigned char lead, unsigned char trail) {
  // Trails past 0x7F shift down one to close the gap. For example, lead 0x81 with trail 0x7E gives
  // 62, and with trail 0x80 gives 0x80 - 0x41 = 63, so the two sit side by side.
  return (lead - 0x81) * kTrails + (trail < 0x7F ? trail - 0x40 : trail - 0x41);
}

// Calls visit(code, code point) for every character of the table.
template <class Visit>
void ForEachCharacter(Visit visit) {
  // Pairs are visited lead by lead, then trail by trail, and pairs whose code point is 0 are
  // skipped.
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const char32_t cp = kCodePoints[TableIndex(static_cast<unsigned char>(lead),
                                                 static_cast<unsigned char>(trail))];
      if (cp != 0) visit(static_cast<std::uint16_t>(lead << 8 | trail), cp);
    }
  }
}

using detail::HasByte;
using detail::kHighBits;
using detail::Load8;

// ---- CP936 to UTF-8 ---------------------------------------------------------------------------
// One walk, run once with a counting sink and once with a writing one, so both see the same
// pieces.

constexpr std::uint32_t kReplacement = detail::utf8::Packed(detail::utf8::kReplacement);
constexpr std::uint32_t kEuroUtf8 = detail::utf8::Packed(kEuroSign);

template <class Sink>
void WalkCp936(TextView text, std::string_view line_end, Sink& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // When the wanted line end is "\r\n" itself, line breaks pass untouched, so the fast path need
  // not look for '\r'.
  const bool keep_crlf = line_end == "\r\n";
  const std::uint32_t* forms = detail::Cp936Utf8Forms();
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
      // Only "\r\n" is replaced; a lone '\r' is copied as it is.
      if (b == '\r' && !keep_crlf && i + 1 < n && s[i + 1] == '\n') {
        out.Copy(reinterpret_cast<const unsigned char*>(line_end.data()), line_end.size());
        i += 2;
      } else {
        out.Copy(s + i, 1);
        ++i;
      }
    } else if (IsLead(b) && i + 1 < n && IsTrail(s[i + 1])) {
      // Indexed by lead << 8 | trail, the same code ForEachCharacter hands out; 0 marks a
      // well-formed pair with no character. That pair becomes one replacement but counts as 2
      // replaced bytes.
      const std::uint32_t form = forms[b << 8 | s[i + 1]];
      if (form != 0) {
        out.Packed(form);
      } else {
        out.Packed(kReplacement);
        out.Replaced(2);
      }
      i += 2;
    } else {
      // A byte that starts no valid pair consumes only itself, so after a lead with a bad trail,
      // the trail is walked again on its own. kCp936EuroByte alone becomes the euro sign and is
      // not counted as replaced.
      out.Packed(b == kCp936EuroByte ? kEuroUtf8 : kReplacement);
      if (b != kCp936EuroByte) out.Replaced(1);
      ++i;
    }
  }
}

// The 64-bit length cannot wrap before Cp936ToUtf8 checks it against the string's max_size.
struct Utf8Counter {
  std::uint64_t length = 0;
  std::size_t replaced = 0;
  void Copy(const unsigned char*, std::size_t k) { length += k; }
  void Packed(std::uint32_t form) { length += detail::utf8::PackedLength(form); }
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
  void Packed(std::uint32_t form) {
    const unsigned length = detail::utf8::PackedLength(form);
    // The four-byte store is made only when four bytes remain before end. Near the end, only the
    // form's own bytes are written one by one, so no byte lands past end.
    if (end - p >= 4) {
      std::memcpy(p, &form, 4);
    } else {
      p[0] = static_cast<unsigned char>(form);
      p[1] = static_cast<unsigned char>(form >> 8);
      if (length == 3) p[2] = static_cast<unsigned char>(form >> 16);
    }
    p += length;
  }
  void Replaced(std::size_t) {}
};

// ---- UTF-8 to CP936 ---------------------------------------------------------------------------

// Walks the text into `out`; on the first failure stops and says what and where in `failure`.
template <class Sink>
bool WalkUtf8(std::string_view text, bool crlf, Sink& out, Cp936FromUtf8& failure) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::uint16_t* codes = detail::Cp936CodeTable();
  std::size_t i = 0;
  while (i < n) {
    if (n - i >= 8) {
      const std::uint64_t v = Load8(s + i);
      // With crlf, a '\n' may need a '\r' in front of it, so a block holding one takes the byte
      // path.
      if ((v & kHighBits) == 0 && (!crlf || !HasByte(v, '\n'))) {
        out.Copy(s + i, 8);
        i += 8;
        continue;
      }
    }
    const unsigned char b = s[i];
    if (b < 0x80) {
      // The check looks at the input, not the output, so "a\nb" becomes "a\r\nb" and "a\r\nb" is
      // left unchanged. This holds even when the '\r' was copied by the fast path.
      if (b == '\n' && crlf && (i == 0 || s[i - 1] != '\r')) out.Byte('\r');
      out.Byte(b);
      ++i;
      continue;
    }
    const detail::utf8::Char c = detail::utf8::DecodeChecked(s + i, n - i);
    if (c.length == 0) {
      failure.status = Cp936FromUtf8::Status::kInvalidUtf8;
      failure.at = i;
      return false;
    }
    if (c.code_point == kEuroSign) {
      out.Byte(kCp936EuroByte);
    } else if (const std::uint16_t code = c.code_point < 0x10000 ? codes[c.code_point] : 0;
               code != 0) {
      out.Byte(static_cast<unsigned char>(code >> 8));
      out.Byte(static_cast<unsigned char>(code));
    } else {
      failure.status = Cp936FromUtf8::Status::kNoCp936Form;
      failure.at = i;
      failure.code_point = c.code_point;
      return false;
    }
    i += c.length;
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

// Where several pairs share a code point, the last pair in walk order wins; 0 means the code point
// has no form. Static initialisation builds each table once.
const std::uint16_t* detail::Cp936CodeTable() {
  static const std::unique_ptr<std::uint16_t[]> table = [] {
    auto t = std::make_unique<std::uint16_t[]>(0x10000);
    ForEachCharacter([&](std::uint16_t code, char32_t cp) { t[cp] = code; });
    return t;
  }();
  return table.get();
}

const std::uint32_t* detail::Cp936Utf8Forms() {
  static const std::unique_ptr<std::uint32_t[]> forms = [] {
    auto t = std::make_unique<std::uint32_t[]>(0x10000);
    ForEachCharacter([&](std::uint16_t code, char32_t cp) { t[code] = detail::utf8::Packed(cp); });
    return t;
  }();
  return forms.get();
}

std::uint16_t Cp936Code(char32_t code_point) {
  return code_point < 0x10000 ? detail::Cp936CodeTable()[code_point] : 0;
}

char32_t Cp936CodePoint(std::uint16_t code) {
  const unsigned char lead = static_cast<unsigned char>(code >> 8);
  const unsigned char trail = static_cast<unsigned char>(code);
  return IsLead(lead) && IsTrail(trail) ? kCodePoints[TableIndex(lead, trail)] : 0;
}

std::size_t Utf8SequenceLength(std::string_view utf8, std::size_t at) {
  return detail::utf8::DecodeChecked(detail::Bytes(utf8) + at, utf8.size() - at).length;
}

std::size_t FindInvalidUtf8(std::string_view utf8) {
  const unsigned char* s = detail::Bytes(utf8);
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n;) {
    if (n - i >= 8 && (Load8(s + i) & kHighBits) == 0) {
      i += 8;
      continue;
    }
    const std::size_t length = detail::utf8::DecodeChecked(s + i, n - i).length;
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

std::size_t Utf8UnfinishedTail(std::string_view bytes) {
  // Looks back at most three bytes for a lead. For example, with "ab\xE4\xB8", the last byte is a
  // continuation, and \xE4 announces a length of 3, which is more than 2, so the answer is 2.
  // Three continuations in a row give 0.
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
    const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if (detail::utf8::IsContinuation(c)) continue;  // look further back for the lead
    return detail::utf8::LengthOf(c) > back ? back : 0;
  }
  return 0;
}

Cp936FromUtf8 Utf8ToCp936(std::string_view utf8, bool crlf_line_ends) {
  Cp936FromUtf8 r;
  Cp936Counter counter;
  // A failing first walk returns with status and position only; no text is allocated.
  if (!WalkUtf8(utf8, crlf_line_ends, counter, r)) return r;
  if (counter.length > static_cast<std::uint64_t>(kMaxTextLength)) {
    r.status = Cp936FromUtf8::Status::kTooLong;
    r.length = counter.length;
    return r;
  }
  r.text = detail::UninitializedText(static_cast<std::size_t>(counter.length));
  Cp936Writer writer{detail::Bytes(r.text)};
  // The result is not checked: this walk sees the same input that the counting walk just accepted.
  WalkUtf8(utf8, crlf_line_ends, writer, r);
  return r;
}

Utf8FromCp936 Cp936ToUtf8(TextView cp936, std::string_view line_end) {
  Utf8Counter counter;
  WalkCp936(cp936, line_end, counter);
  Utf8FromCp936 r;
  // Unlike Utf8ToCp936, which returns kTooLong, this direction throws on an oversized result.
  if (counter.length > r.utf8.max_size()) throw std::length_error("UTF-8 text too long");
  r.utf8 = detail::UninitializedText(static_cast<std::size_t>(counter.length));
  unsigned char* p = detail::Bytes(r.utf8);
  Utf8Writer writer{p, p + counter.length};
  WalkCp936(cp936, line_end, writer);
  // The count comes from the counting walk, because the writer's Replaced records nothing.
  r.replaced = counter.replaced;
  return r;
}

}  // namespace quillora
