// The clipboard as plain text, exchanged as Unicode and converted with code page 936.
#pragma once

#include <cstddef>

#include "quillora/text.h"

namespace quillora::win32 {

// The largest clipboard block the program hands over: Wine passes a block on to its server in
// one write, which cannot exceed 2 GiB - 4 KiB, and a failed write ends the program.
inline constexpr std::size_t kMaxClipboardBlock = std::size_t{2047} << 20;

// The clipboard's text (CF_UNICODETEXT, else CF_TEXT); empty when it is busy or holds none.
Text ReadClipboardText();
// Places the text as CF_UNICODETEXT (the system offers CF_TEXT from it to other programs). The
// block is made before the clipboard is opened: when the text does not fit in kMaxClipboardBlock
// or memory runs out, or the clipboard is busy, it is not touched and this gives false.
bool WriteClipboardText(TextView text);

}  // namespace quillora::win32
