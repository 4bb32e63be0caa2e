/*
 * Converts UTF-8 input to GBK (code page 936) for the command line, turning each failure status of
 * Utf8ToCp936 into a message that says where the input failed, and tests whether bytes read as
 * GBK. Utf8ToGbk drops a leading UTF-8 byte order mark before converting and adds its length back
 * to any byte offset it reports. DescribeCharacter rescans the text up to the failing byte to find
 * its line and column.
 */
#include "encoding.h"

#include <algorithm>
#include <cstdio>

#include "quillora/cp936.h"

namespace quillora::cli {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Names the character at byte `at` of valid UTF-8 text: code point, line and column. LF ends a
// line, and so does CR LF, counted as one.
std::string DescribeCharacter(std::string_view text, std::size_t at, char32_t code_point) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < at;) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line, column = 1;
    } else if (c != '\r' || i + 1 >= at || text[i + 1] != '\n') {
      ++column;
    }
    // The max with 1 makes the loop advance even if the call returns 0 for a position.
    i += std::max<std::size_t>(1, Utf8SequenceLength(text, i));  // valid before `at`
  }
  char buf[96];
  std::snprintf(buf, sizeof buf, "U+%04X at line %zu, column %zu",
                static_cast<unsigned>(code_point), line, column);
  return buf;
}

}  // namespace

bool Utf8ToGbk(std::string_view utf8, std::string& gbk, std::string& error) {
  // Offsets from the converter count from after the mark, so `bom` is kept to shift them back.
  const std::size_t bom = utf8.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
  utf8.remove_prefix(bom);
  Cp936FromUtf8 r = Utf8ToCp936(utf8, /*crlf_line_ends=*/true);
  switch (r.status) {
    case Cp936FromUtf8::Status::kOk:
      gbk = std::move(r.text);
      return true;
    case Cp936FromUtf8::Status::kInvalidUtf8:
      // r.at counts from the stripped text; adding `bom` (3 or 0) makes the offset match the
      // caller's bytes.
      error = "invalid UTF-8 at byte offset " + std::to_string(r.at + bom);
      return false;
    case Cp936FromUtf8::Status::kNoCp936Form:
      error = "character " + DescribeCharacter(utf8, r.at, r.code_point) + " has no GBK form";
      return false;
    case Cp936FromUtf8::Status::kTooLong:
      error = "the input in GBK, with CR LF line ends, would be " + std::to_string(r.length) +
              " bytes, larger than " + std::to_string(kMaxTextLength);
      return false;
  }
  // Reached only for a status outside the four cases above.
  return false;
}

bool IsGbk(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    // Bytes below 0x80 and the single euro byte stand alone; every other byte must lead a two-byte
    // pair.
    if (lead < 0x80 || lead == kCp936EuroByte) continue;
    if (i + 1 == bytes.size()) return false;
    const unsigned char trail = static_cast<unsigned char>(bytes[++i]);
    // A lead of 0xD6 and trail of 0xD0 form the code 0xD6D0; one pair with no code point makes the
    // whole run not GBK.
    if (!Cp936CodePoint(static_cast<std::uint16_t>(lead << 8 | trail))) return false;
  }
  return true;
}

}  // namespace quillora::cli
