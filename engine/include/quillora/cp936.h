// Code page 936 at the engine's edge: its two-byte table, exactly glibc's CP936, and whole texts
// to and from UTF-8. Each whole-text conversion walks its input twice, once to count and once to
// write into a result of exactly the counted size, so it runs in linear time whatever the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quillora/text.h"

namespace quillora {

// The two-byte CP936 code of a code point, as lead << 8 | trail, or 0 when it has none.
std::uint16_t Cp936Code(char32_t code_point);
// The code point of a two-byte CP936 code, or 0 when the pair is no CP936 character.
char32_t Cp936CodePoint(std::uint16_t code);

// The byte offset of the first sequence that is not valid UTF-8 (stray, truncated or overlong, a
// surrogate, above U+10FFFF), or npos.
std::size_t FindInvalidUtf8(std::string_view utf8);
// For text that comes in pieces: how many bytes at the end of `bytes` may begin a character that
// the next piece ends (0 to 3), so that a piece is checked, and converted, up to them.
std::size_t Utf8UnfinishedTail(std::string_view bytes);
// The length of the valid UTF-8 sequence at utf8[at] (at < size), or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view utf8, std::size_t at);

// CP936's one character of a single byte above ASCII: 0x80 is the euro sign, which has no
// two-byte code.
inline constexpr unsigned char kCp936EuroByte = 0x80;
inline constexpr char32_t kEuroSign = 0x20AC;

// What Utf8ToCp936 makes of a text.
struct Cp936FromUtf8 {
  enum class Status { kOk, kInvalidUtf8, kNoCp936Form, kTooLong };
  Status status = Status::kOk;
  Text text;                 // kOk: the CP936 bytes
  std::size_t at = 0;        // kInvalidUtf8, kNoCp936Form: byte offset of the first failure
  char32_t code_point = 0;   // kNoCp936Form: the character at `at`
  std::uint64_t length = 0;  // kTooLong: the length the CP936 text would have
};

// UTF-8 to CP936: ASCII stays, the euro sign becomes 0x80, every other character its two-byte
// code. The first invalid sequence (stray, truncated or overlong, a surrogate, above U+10FFFF)
// or character without a code stops it; so does a result longer than kMaxTextLength, found
// before anything is allocated. With `crlf_line_ends`, every LF that does not follow a CR
// becomes CR LF. A zero byte converts to 0x00: callers that need a Text refuse it first.
Cp936FromUtf8 Utf8ToCp936(std::string_view utf8, bool crlf_line_ends = false);

// What Cp936ToUtf8 makes of a text.
struct Utf8FromCp936 {
  std::string utf8;
  std::size_t replaced = 0;  // bytes that were no character, written as U+FFFD
};

// CP936 to UTF-8, every "\r\n" written as `line_end`. Bytes that are no character come out as
// U+FFFD: one for a lead byte 0x81..0xFE together with a byte of the trail range after it (a pair
// without a character), one for any other byte. Throws std::length_error for a result larger
// than a std::string can hold.
Utf8FromCp936 Cp936ToUtf8(TextView cp936, std::string_view line_end = "\r\n");

}  // namespace quillora
