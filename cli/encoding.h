// UTF-8 and code page 936 at the command's edge: arguments turned into GBK for the GBK mode, with
// the command's line ends and messages, and the hint that input read as UTF-8 looks like GBK.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillora::cli {

// Turns UTF-8 input into GBK bytes: a leading BOM is dropped, LF and CRLF line ends both become
// "\r\n". On failure returns false with a one-line reason in `error`: invalid UTF-8 with its byte
// offset, a character with no GBK form with its code point, line and column, or a GBK form longer
// than a text can be.
bool Utf8ToGbk(std::string_view utf8, std::string& gbk, std::string& error);

// Whether bytes are text in GBK: every byte ASCII or the euro sign's 0x80, or with the byte after
// it a two-byte CP936 character. For saying that input read as UTF-8 looks like GBK.
bool IsGbk(std::string_view bytes);

}  // namespace quillora::cli
