// The generators written out step by step, the slow way, with the text operations alone: the
// yardstick that the one-pass generators are compared with on many inputs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "quillora/classical.h"
#include "quillora/decorate.h"
#include "quillora/slanted.h"
#include "quillora/text.h"
#include "quillora/traditional.h"

namespace quillora::test {

// ---- The small operations, one character at a time ----------------------------------------

// The walking rule, one character at a time: returns the character's length at t[i] (2 for a
// lead with a partner, 1 otherwise, 0 for a dangling lead byte).
inline std::size_t CharAt(std::string_view t, std::size_t i) {
  if (static_cast<unsigned char>(t[i]) < 0x80) return 1;
  return i + 1 < t.size() ? 2 : 0;
}

inline Text NaiveRemoveLineBreaks(std::string_view t) {
  Text r;
  std::size_t i = 0;
  while (i + 2 <= t.size()) {
    if (t[i] == '\r' && t[i + 1] == '\n') {
      i += 2;
    } else {
      const std::size_t k = CharAt(t, i);
      r.append(t.substr(i, k));
      i += k;
    }
  }
  r.append(t.substr(i));
  return r;
}

inline Text NaiveRemoveAllSpaces(std::string_view t) {
  Text r;
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t k = CharAt(t, i);
    if (k == 0) break;
    const std::string_view c = t.substr(i, k);
    if (c != " " && c != "\xA1\xA1") r.append(c);
    i += k;
  }
  return r;
}

inline Text NaiveFullWidth(std::string_view t) {
  Text r;
  for (std::size_t i = 0; i < t.size();) {
    const unsigned char b = static_cast<unsigned char>(t[i]);
    if (b >= 0x80) {
      if (i + 1 >= t.size()) break;
      r.append(t.substr(i, 2));
      i += 2;
      continue;
    }
    if (b == 0x20) {
      r += "\xA1\xA1";
    } else if (b == 0x7E) {
      r += "\xA1\xAB";
    } else if (b >= 0x21 && b <= 0x7D) {
      r += static_cast<char>(0xA3);
      r += static_cast<char>(b | 0x80);
    } else {
      r += static_cast<char>(b);
    }
    ++i;
  }
  return r;
}

inline Text NaiveHalfWidth(std::string_view t) {
  Text r;
  for (std::size_t i = 0; i < t.size();) {
    const unsigned char b = static_cast<unsigned char>(t[i]);
    if (b < 0x80) {
      r += static_cast<char>(b);
      ++i;
      continue;
    }
    if (i + 1 >= t.size()) break;
    const unsigned char c = static_cast<unsigned char>(t[i + 1]);
    if (b == 0xA1 && c == 0xA1) {
      r += ' ';
    } else if (b == 0xA1 && c == 0xAB) {
      r += '~';
    } else if (b == 0xA1 && (c == 0xEE || c == 0xEF)) {
      r += '*';
    } else if (b == 0xA3 && c >= 0xA1 && c <= 0xFE) {
      r += static_cast<char>(c & 0x7F);
    } else {
      r.append(t.substr(i, 2));
    }
    i += 2;
  }
  return r;
}

inline std::int32_t NaiveInteger(std::string_view t) {
  const Text h = NaiveHalfWidth(t);
  std::size_t i = 0;
  while (i < h.size() && (h[i] == ' ' || (h[i] >= 9 && h[i] <= 13))) ++i;
  bool minus = false;
  if (i < h.size() && (h[i] == '+' || h[i] == '-')) minus = h[i++] == '-';
  std::int64_t v = 0;
  for (; i < h.size() && h[i] >= '0' && h[i] <= '9'; ++i) {
    v = static_cast<std::int64_t>(static_cast<std::uint32_t>(v * 10 + (h[i] - '0')));
  }
  if (minus) v = -v;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// A copy of t with every character through the conversion table, one lookup at a time.
inline Text NaiveTraditional(std::string_view t) {
  Text r(t);
  for (std::size_t i = 0; i < r.size();) {
    const unsigned char lead = static_cast<unsigned char>(r[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (i + 1 >= r.size()) break;
    const unsigned char trail = static_cast<unsigned char>(r[i + 1]);
    if (HasTraditionalEntry(lead, trail)) {
      const std::uint16_t to = TraditionalTable()[TraditionalIndex(lead, trail)];
      r[i] = static_cast<char>(to & 0xFF);
      r[i + 1] = static_cast<char>(to >> 8);
    }
    i += 2;
  }
  return r;
}

// SplitText's walk, one character at a time.
inline TextList NaiveSplit(std::string_view t, std::string_view d) {
  TextList pieces;
  if (t.empty()) return pieces;
  if (d.empty()) return {Text(t)};
  std::size_t start = 0, i = 0;
  while (t.size() - i >= d.size()) {
    if (t.compare(i, d.size(), d) == 0) {
      pieces.emplace_back(t.substr(start, i - start));
      i += d.size();
      start = i;
      continue;
    }
    const std::size_t k = CharAt(t, i);
    if (k == 0) break;
    i += k;
  }
  if (start < t.size()) pieces.emplace_back(t.substr(start));
  return pieces;
}

inline MaybeText ReferenceSlanted(TextView input, SlantedOptions o = {}) {
  if (IsEmpty(input)) return std::nullopt;
  Text w = RemoveLineBreaks(ToFullWidth(input));
  const std::int32_t n = TruncateToInteger(TextLength(w) / 2.0);
  TextList lines(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    lines[i] = TextLeft(w, 2);
    w = TextRight(w, TruncateToInteger(TextLength(w) - 2.0));
  }
  Text r;
  for (std::int32_t i = 0; i < n; ++i) {
    Text indent = BlankText(TruncateToInteger(i * 2.0));
    if (o.full_width_blanks) {  // one ideographic space a step
      indent.clear();
      for (std::int32_t k = 0; k < i; ++k) indent += "\xA1\xA1";
    }
    r = Concat({r, indent, lines[i], "\r\n"});
  }
  return TextLeft(r, TruncateToInteger(TextLength(r) - 2.0));
}

// The vertical forms, one character at a time, from the list of pairs.
inline Text NaiveVertical(std::string_view t) {
  static const char* const kForms[][2] = {
      {"\xA3\xA8", "\xA6\xE0"}, {"\xA3\xA9", "\xA6\xE1"}, {"\xA3\xFB", "\xA6\xF0"},
      {"\xA3\xFD", "\xA6\xF1"}, {"\xA1\xB2", "\xA6\xE2"}, {"\xA1\xB3", "\xA6\xE3"},
      {"\xA1\xBE", "\xA6\xEE"}, {"\xA1\xBF", "\xA6\xEF"}, {"\xA1\xB6", "\xA6\xE6"},
      {"\xA1\xB7", "\xA6\xE7"}, {"\xA1\xB4", "\xA6\xE4"}, {"\xA1\xB5", "\xA6\xE5"},
      {"\xA1\xB8", "\xA6\xE8"}, {"\xA1\xB9", "\xA6\xE9"}, {"\xA1\xBA", "\xA6\xEA"},
      {"\xA1\xBB", "\xA6\xEB"}, {"\xA1\xB0", "\xA6\xEA"}, {"\xA1\xB1", "\xA6\xEB"},
      {"\xA1\xAE", "\xA6\xE8"}, {"\xA1\xAF", "\xA6\xE9"}, {"\xA1\xAA", "\xA6\xF2"},
      {"\xA1\xAB", "\xA6\xF5"}, {"\xA3\xDF", "\xA6\xF4"},
  };
  Text r;
  for (std::size_t i = 0; i < t.size();) {
    std::size_t k = CharAt(t, i);
    if (k == 0) k = 1;  // a dangling lead byte stays
    std::string_view c = t.substr(i, k);
    for (const auto& form : kForms) {
      if (c == form[0]) c = form[1];
    }
    r.append(c);
    i += k;
  }
  return r;
}

// The working text of the classical layout, step by step, with the vertical forms given.
template <class Vertical>
Text ClassicalWorking(TextView t, const ClassicalOptions& o, Vertical vertical) {
  Text w = o.traditional ? ToTraditional(t) : Text(t);
  w = RemoveLineBreaks(ToFullWidth(w));
  if (o.remove_spaces) w = RemoveAllSpaces(w);
  return o.vertical_punctuation ? vertical(w) : w;
}

// Whether any option beyond the window's three is on.
inline bool LayoutOptions(const ClassicalOptions& o) {
  return o.full_width_blanks || o.vertical_punctuation || o.line_columns || o.left_to_right ||
         !o.separator.empty();
}

// The classical layout step by step, the window's options and the layout options alike.
inline MaybeText ReferenceClassical(TextView input, TextView per_column, ClassicalOptions o) {
  if (IsEmpty(input)) return std::nullopt;
  const bool layout_options = LayoutOptions(o);
  const auto working = [&o](TextView t) { return ClassicalWorking(t, o, NaiveVertical); };
  std::int32_t n = 0;
  if (!(o.line_columns && o.height_from_lines)) {
    n = ToInteger(per_column);
    if (n <= 0) return std::nullopt;
  }
  TextList columns;
  if (!o.line_columns) {
    Text w = working(input);
    const std::int32_t c = TruncateToInteger(TextLength(w) / static_cast<double>(n) / 2.0 + 1.0);
    columns.resize(static_cast<std::size_t>(c));
    for (auto& column : columns) {
      column = TextLeft(w, 2 * n);
      w = TextRight(w, TextLength(w) - TextLength(column));
    }
  } else {
    TextList lines;
    for (const Text& line : SplitText(input, "\r\n")) lines.push_back(working(line));
    if (o.height_from_lines) {
      n = 1;
      for (const Text& w : lines) n = std::max(n, (TextLength(w) + 1) / 2);
    }
    for (Text w : lines) {
      do {  // every line one column at least, and as many more as it fills
        columns.push_back(TextLeft(w, 2 * n));
        w = TextRight(w, TextLength(w) - 2 * n);
      } while (!IsEmpty(w));
    }
  }
  const Text blank = o.full_width_blanks ? "\xA1\xA1" : "  ";
  // Half width with the layout options: each cell that is one two-byte character on its own;
  // blanks, separators and every other cell are kept.
  const auto half = [&](const Text& cell) {
    const bool character = cell.size() == 2 && static_cast<unsigned char>(cell[0]) >= 0x80;
    return !o.full_width && layout_options && character ? ToHalfWidth(cell) : cell;
  };
  TextList rows(static_cast<std::size_t>(n));
  const std::int32_t count = static_cast<std::int32_t>(columns.size());
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t i = o.left_to_right ? k : count - 1 - k;  // the column shown k-th
    for (std::int32_t j = 0; j < n; ++j) {
      Text cell = blank;
      if (!IsEmpty(columns[i])) {
        cell = half(TextLeft(columns[i], 2));
        columns[i] = TextRight(columns[i], TextLength(columns[i]) - 2);
      }
      rows[j] = Concat({rows[j], k > 0 ? TextView(o.separator) : TextView(), cell});
    }
  }
  Text r;
  for (const Text& row : rows) r = Concat({r, row, "\r\n"});
  return o.full_width || layout_options ? r : ToHalfWidth(r);
}

// The same layout by index arithmetic, fast enough for large texts: the columns are pieces of
// the working texts; row j holds cell j of each column in display order, a cell past its
// column's text blank.
inline Text DirectClassical(TextView input, std::int32_t n, ClassicalOptions o) {
  const bool layout_options = LayoutOptions(o);
  const auto working = [&o](TextView t) { return ClassicalWorking(t, o, ToVerticalPunctuation); };
  TextList texts;
  if (o.line_columns) {
    for (const Text& line : SplitText(input, "\r\n")) texts.push_back(working(line));
  } else {
    texts.push_back(working(input));
  }
  struct Column {
    const Text* text;
    std::size_t from, to;
  };
  const std::size_t height = 2 * static_cast<std::size_t>(n);
  std::vector<Column> columns;
  for (const Text& w : texts) {
    // Joined, L / 2N + 1 columns; a line, as many as it fills and one at least.
    const std::size_t count = o.line_columns
                                  ? std::max<std::size_t>(1, (w.size() + height - 1) / height)
                                  : w.size() / height + 1;
    for (std::size_t i = 0; i < count; ++i) {
      columns.push_back({&w, std::min(w.size(), i * height), std::min(w.size(), (i + 1) * height)});
    }
  }
  const Text blank = o.full_width_blanks ? "\xA1\xA1" : "  ";
  Text r;
  for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) {
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const Column& c = columns[o.left_to_right ? k : columns.size() - 1 - k];
      if (k > 0) r += o.separator;
      const std::size_t at = c.from + 2 * j;
      if (at >= c.to) {
        r += blank;
        continue;
      }
      const Text cell = c.text->substr(at, std::min<std::size_t>(2, c.to - at));
      const bool character = cell.size() == 2 && static_cast<unsigned char>(cell[0]) >= 0x80;
      r += !o.full_width && layout_options && character ? ToHalfWidth(cell) : cell;
    }
    r += "\r\n";
  }
  return o.full_width || layout_options ? r : ToHalfWidth(r);
}

inline Text ReferenceDecorate(TextView source, TextView marker) {
  Text r;
  for (Text line : SplitText(source, "\r\n")) {
    const std::int32_t k = TruncateToInteger(TextLength(line) / 2.0);
    for (std::int32_t j = 0; j < k; ++j) {
      r = Concat({r, marker, TextLeft(line, 2)});
      line = TextRight(line, TruncateToInteger(TextLength(line) - 2.0));
    }
    r = Concat({r, marker, "\r\n"});
  }
  return r;
}

}  // namespace quillora::test
