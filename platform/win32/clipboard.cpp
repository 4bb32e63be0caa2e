#include "clipboard.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <cwchar>

#include "cp936.h"

namespace quillora::win32 {

namespace {

// The clipboard, open for as long as this lives; opened without an owner window.
class OpenClipboardScope {
 public:
  OpenClipboardScope() : open_(OpenClipboard(nullptr) != FALSE) {}
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  bool ok() const { return open_; }

 private:
  bool open_;
};

// A global memory block locked for as long as this lives.
class GlobalLockScope {
 public:
  explicit GlobalLockScope(HGLOBAL block)
      : block_(block), data_(block ? GlobalLock(block) : nullptr) {}
  ~GlobalLockScope() {
    if (data_) GlobalUnlock(block_);
  }
  GlobalLockScope(const GlobalLockScope&) = delete;
  GlobalLockScope& operator=(const GlobalLockScope&) = delete;
  void* data() const { return data_; }
  std::size_t size() const { return data_ ? GlobalSize(block_) : 0; }

 private:
  HGLOBAL block_;
  void* data_;
};

// A movable block holding the text in UTF-16 with its terminating zero, converted straight into
// the block; null when it would exceed kMaxClipboardBlock or memory runs out.
HGLOBAL UnicodeBlock(TextView text) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
  const int size = static_cast<int>(text.size());
  const int units =
      size == 0 ? 0 : MultiByteToWideChar(kCodePage936, 0, text.data(), size, nullptr, 0);
  if (size > 0 && units <= 0) return nullptr;
  const std::size_t bytes = (static_cast<std::size_t>(units) + 1) * sizeof(wchar_t);
  if (bytes > kMaxClipboardBlock) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block) return nullptr;
  bool written = false;
  {
    GlobalLockScope lock(block);
    if (auto* wide = static_cast<wchar_t*>(lock.data())) {
      if (units > 0) MultiByteToWideChar(kCodePage936, 0, text.data(), size, wide, units);
      wide[units] = L'\0';
      written = true;
    }
  }
  if (!written) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

}  // namespace

Text ReadClipboardText() {
  OpenClipboardScope clipboard;
  if (!clipboard.ok()) return Text();
  if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    GlobalLockScope lock(GetClipboardData(CF_UNICODETEXT));
    if (!lock.data()) return Text();
    const auto* wide = static_cast<const wchar_t*>(lock.data());
    return FromWide(std::wstring_view(wide, wcsnlen(wide, lock.size() / sizeof(wchar_t))));
  }
  GlobalLockScope lock(GetClipboardData(CF_TEXT));
  if (!lock.data()) return Text();
  const auto* bytes = static_cast<const char*>(lock.data());
  return Text(bytes, strnlen(bytes, lock.size()));
}

bool WriteClipboardText(TextView text) {
  HGLOBAL block = UnicodeBlock(text);
  if (!block) return false;
  OpenClipboardScope clipboard;
  if (!clipboard.ok() || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, block)) {
    GlobalFree(block);
    return false;
  }
  return true;  // the system owns the block now
}

}  // namespace quillora::win32
