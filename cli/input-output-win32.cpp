// The command's system half on Windows: wide file names and command line, and standard output
// written with WriteFile in pieces, so that outputs of any size go out and errors are the
// system's own.
#include <windows.h>
// after windows.h
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "input-output.h"

namespace quillora::cli {
namespace {

std::string Narrow(const wchar_t* wide, int n) {
  // Two calls: the first sizes the result, the second fills it; a failed sizing gives an empty
  // string, and with n from wcslen no terminator is counted.
  const int k = WideCharToMultiByte(CP_UTF8, 0, wide, n, nullptr, 0, nullptr, nullptr);
  std::string s(k > 0 ? k : 0, '\0');
  if (k > 0) WideCharToMultiByte(CP_UTF8, 0, wide, n, s.data(), k, nullptr, nullptr);
  return s;
}

std::wstring Widen(const std::string& utf8) {
  const int n = static_cast<int>(utf8.size());
  // Same two-call sizing; an empty or unconvertible path gives an empty wide string.
  const int k = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, nullptr, 0);
  std::wstring w(k > 0 ? k : 0, L'\0');
  if (k > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, w.data(), k);
  return w;
}

// The system's words for an error code, in UTF-8, without the closing full stop.
std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // The buffer was allocated by FormatMessageW and is freed with LocalFree.
  std::string s = n > 0 ? Narrow(text, static_cast<int>(n)) : "";
  LocalFree(text);
  // Text ending ".\r\n" loses all three characters.
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
    s.pop_back();
  // With no system text, the code is named by its number.
  return s.empty() ? "Windows error " + std::to_string(code) : s;
}

}  // namespace

std::vector<std::string> Arguments(int, char**) {
  int argc = 0;
  // argv is ignored: the wide command line carries every character in UTF-8. A null result gives
  // no arguments, and index 0 is skipped.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; wide && i < argc; ++i) {
    args.push_back(Narrow(wide[i], static_cast<int>(std::wcslen(wide[i]))));
  }
  LocalFree(wide);
  // Binary mode stops CRLF translation, so bytes pass unchanged.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  return args;
}

bool WriteOutput(std::string_view bytes, std::string& error) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  while (!bytes.empty()) {
    DWORD written = 0;
    // Pieces of 16 MiB fit a DWORD: 40 MiB goes out as 16, 16 and 8.
    const DWORD n = static_cast<DWORD>(std::min(bytes.size(), std::size_t{1} << 24));
    if (!WriteFile(out, bytes.data(), n, &written, nullptr)) {
      const DWORD code = GetLastError();
      // A closed pipe leaves `error` empty, like EPIPE on POSIX.
      error = code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA ? "" : SystemMessage(code);
      return false;
    }
    // Without this check, a write that takes no bytes would loop forever.
    if (written == 0) {
      error = "the output took none of the bytes";
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

namespace sys {

int OpenForReading(const std::string& utf8_path, std::string& error) {
  // Widen lets paths outside the ANSI code page open; _O_BINARY keeps CRLF as read.
  const int fd = _wopen(Widen(utf8_path).c_str(), _O_RDONLY | _O_BINARY);
  if (fd < 0) error = std::strerror(errno);
  return fd;
}

void Close(int fd) { _close(fd); }

std::optional<std::uint64_t> RegularFileRest(int fd) {
  struct _stat64 st;
  if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return std::nullopt;
  const __int64 at = _lseeki64(fd, 0, SEEK_CUR);
  if (at < 0 || at > st.st_size) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size - at);
}

std::ptrdiff_t Read(int fd, char* into, std::size_t n, std::string& error) {
  // _read takes an unsigned count and returns int, so each read is capped at 1 GiB.
  const int k = _read(fd, into, static_cast<unsigned>(std::min(n, std::size_t{1} << 30)));
  if (k < 0) error = std::strerror(errno);
  return k;
}

}  // namespace sys
}  // namespace quillora::cli
