#include "quillora/utf8.h"

#include <bit>
#include <cstring>
#include <memory>

#include "fast.h"
#include "quillora/cp936.h"
#include "quillora/decorate.h"
#include "quillora/grapheme.h"
#include "quillora/traditional.h"

namespace quillora {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The codes that characters outside CP936 take: every pair the walking rule reads as one
// character (a lead byte 0x80 to 0xFF and any byte after it) that is no CP936 character, so that
// no conversion table, width form or space rule of the engine touches it. Trails are kept to
// 0x21..0x7E and 0x80..0xFE: never a control byte, a space or a zero.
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

// The code point of the UTF-8 sequence at s (valid UTF-8), and its length.
char32_t DecodeAt(std::string_view s, std::size_t& length) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  if (b(0) < 0x80) return length = 1, b(0);
  if (b(0) < 0xE0) return length = 2, (b(0) & 0x1Fu) << 6 | (b(1) & 0x3Fu);
  if (b(0) < 0xF0) return length = 3, (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
  length = 4;
  return (b(0) & 0x07u) << 18 | (b(1) & 0x3Fu) << 12 | (b(2) & 0x3Fu) << 6 | (b(3) & 0x3Fu);
}

std::size_t Utf8Length(char32_t cp) {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

char* PutUtf8(char* out, char32_t cp) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | cp >> 6);
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | cp >> 12);
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | cp >> 18);
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::uint64_t Hash(std::string_view bytes) {
  std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ull;
  return h ^ (h >> 29);
}

}  // namespace

std::size_t Utf8Cells::Capacity() { return Foreign().codes.size(); }

Utf8Cells::Utf8Cells() = default;

std::uint16_t Utf8Cells::CodeOf(std::string_view cluster) {
  if (slots_.empty()) slots_.assign(4 * 4096, 0);  // more than twice the codes there are
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = Hash(cluster) & mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) {
      if (entries_.size() == Capacity()) return 0;
      entries_.push_back({static_cast<std::uint32_t>(clusters_.size()),
                          static_cast<std::uint32_t>(cluster.size())});
      clusters_.append(cluster);
      slots_[at] = static_cast<std::uint32_t>(entries_.size());
      return Foreign().codes[entries_.size() - 1];
    }
    const Entry& e = entries_[slot - 1];
    if (TextView(clusters_).substr(e.at, e.length) == cluster) return Foreign().codes[slot - 1];
  }
}

namespace {

// The coded length of a text at most, found without cutting it into clusters: two bytes for
// every character but a kept ASCII byte, and a line break two bytes however it is written. It is
// exact for a text without clusters of several characters.
std::uint64_t CodedLengthBound(std::string_view utf8, Utf8Cells::Mode mode) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  const std::uint64_t ascii = mode == Utf8Cells::Mode::kCells ? 2 : 1;
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  std::uint64_t length = 0;
  const auto byte = [&](std::size_t i) {
    const unsigned char b = s[i];
    if (b >= 0x80) {
      length += (b & 0xC0) == 0x80 ? 0 : 2;
    } else if (b == '\n') {
      length += i > 0 && s[i - 1] == '\r' ? 0 : 2;
    } else if (b == '\r') {
      length += 2;  // alone, a cell; with an LF after it, a line break
    } else if (b < 0x20 || b == 0x7F) {
      length += mode == Utf8Cells::Mode::kWhole ? 1 : 2;
    } else {
      length += ascii;
    }
  };
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, s + i, 8);
    // Bytes below 0x20 or equal to 0x7F need a look of their own.
    const std::uint64_t controls = ((v - 0x20 * kOnes) | ((v ^ 0x7F * kOnes) - kOnes)) & ~v;
    if ((controls & kHigh) != 0) {
      for (std::size_t k = 0; k < 8; ++k) byte(i + k);
      continue;
    }
    const std::uint64_t high = v & kHigh;
    const std::uint64_t continuation = high & ~(v << 1);  // 10xxxxxx
    const auto count = [](std::uint64_t m) { return static_cast<std::uint64_t>(std::popcount(m)); };
    length += 2 * (count(high) - count(continuation)) + ascii * (8 - count(high));
  }
  for (; i < n; ++i) byte(i);
  return length;
}

}  // namespace

template <class Sink>
bool Utf8Cells::Walk(std::string_view utf8, Mode mode, Sink& out) {
  GraphemeSplitter split(utf8);
  for (std::string_view cluster; split.Next(cluster);) {
    const auto first = static_cast<unsigned char>(cluster[0]);
    if (cluster == "\n" || cluster == "\r\n") {
      out.Bytes('\r', '\n');
      continue;
    }
    if (cluster.size() == 1 &&
        (mode == Mode::kWhole || (mode == Mode::kText && first >= 0x20 && first < 0x7F))) {
      out.Byte(first);
      continue;
    }
    std::uint16_t code = 0;
    if (first >= 0x80) {
      std::size_t length;
      const char32_t cp = DecodeAt(cluster, length);
      if (length == cluster.size()) code = Cp936Code(cp);
    }
    if (code == 0 && !out.counting()) {
      code = CodeOf(cluster);
      if (code == 0) return false;
    }
    out.Bytes(static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code));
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

Utf8Cells::Coded Utf8Cells::Encode(std::string_view utf8, Mode mode, Text& codes) {
  Text().swap(codes);
  if (const std::size_t bad = FindInvalidUtf8(utf8); bad != std::string_view::npos) {
    return {Status::kInvalidUtf8, bad};
  }
  // Room for the coded text, measured before anything is allocated: at most the bound, which is
  // as a rule exact; past the length limit, the exact length decides.
  std::uint64_t room = CodedLengthBound(utf8, mode);
  if (room > static_cast<std::uint64_t>(kMaxTextLength)) {
    CodedCounter counter;
    Walk(utf8, mode, counter);
    if (counter.length > static_cast<std::uint64_t>(kMaxTextLength)) {
      return {Status::kTooLong, 0, counter.length};
    }
    room = counter.length;
  }
  codes = detail::UninitializedText(static_cast<std::size_t>(room));
  CodedWriter writer{detail::Bytes(codes)};
  if (!Walk(utf8, mode, writer)) {
    Text().swap(codes);
    return {Status::kTooManyCharacters, 0};
  }
  codes.resize(static_cast<std::size_t>(writer.p - detail::Bytes(codes)));
  return {};
}

std::string Utf8Cells::Decode(TextView codes, std::string_view line_end) const {
  const auto* s = reinterpret_cast<const unsigned char*>(codes.data());
  const std::size_t n = codes.size();
  const std::uint16_t* numbers = Foreign().numbers.get();
  // What one character of the codes at s[i] becomes: its UTF-8, a cluster, or a line end.
  const auto visit = [&](auto&& bytes, auto&& code_point) {
    for (std::size_t i = 0; i < n;) {
      if (s[i] < 0x80) {
        if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') {
          bytes(line_end);
          i += 2;
        } else {
          code_point(s[i]);
          ++i;
        }
        continue;
      }
      if (i + 1 >= n) {  // cannot happen: cells are whole
        bytes(kReplacement);
        break;
      }
      const auto code = static_cast<std::uint16_t>(s[i] << 8 | s[i + 1]);
      i += 2;
      if (const std::uint16_t number = numbers[code]; number != 0 && number <= entries_.size()) {
        const Entry& e = entries_[number - 1];
        bytes(TextView(clusters_).substr(e.at, e.length));
      } else if (const char32_t cp = Cp936CodePoint(code)) {
        code_point(cp);
      } else {
        bytes(kReplacement);  // cannot happen: the engine makes characters of characters
      }
    }
  };
  std::size_t size = 0;
  visit([&size](std::string_view b) { size += b.size(); },
        [&size](char32_t cp) { size += Utf8Length(cp); });
  std::string out;
  out.resize(size);
  char* o = out.data();
  visit(
      [&o](std::string_view b) {
        std::memcpy(o, b.data(), b.size());
        o += b.size();
      },
      [&o](char32_t cp) { o = PutUtf8(o, cp); });
  return out;
}

namespace {

using Field = Utf8Outcome::Field;

// Codes one text of a run into `codes`; false (with the outcome saying why) when it cannot.
bool Code(Utf8Cells& cells, std::string_view utf8, Utf8Cells::Mode mode, Field field, Text& codes,
          Utf8Outcome& outcome) {
  const Utf8Cells::Coded coded = cells.Encode(utf8, mode, codes);
  if (coded.status == Utf8Cells::Status::kOk) return true;
  outcome.status = coded.status;
  outcome.at = coded.at;
  outcome.field = field;
  return false;
}

Utf8Outcome Finish(const Utf8Cells& cells, const MaybeText& result, std::string_view line_end) {
  Utf8Outcome outcome;
  if (!result) return outcome;
  outcome.has_result = true;
  outcome.text = cells.Decode(*result, line_end);
  return outcome;
}

}  // namespace

Utf8Outcome SlantedTextUtf8(std::string_view text, const SlantedOptions& options,
                            std::string_view line_end) {
  Utf8Cells cells;
  Utf8Outcome outcome;
  Text input;
  if (!Code(cells, text, Utf8Cells::Mode::kText, Field::kText, input, outcome)) return outcome;
  return Finish(cells, SlantedText(input, options), line_end);
}

Utf8Outcome ClassicalLayoutUtf8(std::string_view text, std::string_view per_column,
                                const ClassicalOptions& options, std::string_view line_end) {
  Utf8Cells cells;
  Utf8Outcome outcome;
  Text input, count;
  ClassicalOptions o = options;
  if (!Code(cells, text, Utf8Cells::Mode::kText, Field::kText, input, outcome) ||
      !Code(cells, per_column, Utf8Cells::Mode::kWhole, Field::kPerColumn, count, outcome) ||
      !Code(cells, options.separator, Utf8Cells::Mode::kWhole, Field::kSeparator, o.separator,
            outcome)) {
    return outcome;
  }
  return Finish(cells, ClassicalLayout(input, count, o), line_end);
}

Utf8Outcome DecorateTextUtf8(std::string_view text, std::string_view marker,
                             std::string_view line_end) {
  Utf8Cells cells;
  Utf8Outcome outcome;
  Text source, coded_marker;
  if (!Code(cells, text, Utf8Cells::Mode::kCells, Field::kText, source, outcome) ||
      !Code(cells, marker, Utf8Cells::Mode::kWhole, Field::kMarker, coded_marker, outcome)) {
    return outcome;
  }
  return Finish(cells, DecorateText(source, coded_marker), line_end);
}

Utf8Outcome ToTraditionalUtf8(std::string_view text, std::string_view line_end) {
  Utf8Cells cells;
  Utf8Outcome outcome;
  Text input;
  if (!Code(cells, text, Utf8Cells::Mode::kText, Field::kText, input, outcome)) return outcome;
  return Finish(cells, ToTraditional(input), line_end);
}

std::int32_t PerColumnCountUtf8(std::string_view per_column) {
  Utf8Cells cells;
  Text count;
  if (cells.Encode(per_column, Utf8Cells::Mode::kWhole, count).status != Utf8Cells::Status::kOk)
    return 0;
  return ToInteger(count);
}

}  // namespace quillora
