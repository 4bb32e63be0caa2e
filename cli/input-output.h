// The command's reading and writing; the system's part is in input-output-posix.cpp and
// input-output-win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora::cli {

// The arguments after the program's name, in UTF-8. Also readies standard input and output for
// bytes (binary mode, a closed pipe seen as an error rather than a signal).
std::vector<std::string> Arguments(int argc, char** argv);

// Bytes read whole: a block from malloc that grows with realloc, which on Linux moves the pages
// of a large block instead of copying them, so a growing read never holds two copies.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer() { Release(); }

  std::string_view view() const { return {data_, size_}; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  char* end() { return data_ + size_; }
  // Room for at least n bytes in all; throws std::bad_alloc.
  void Reserve(std::size_t n);
  void Grew(std::size_t k) { size_ += k; }
  void Release();

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;
};

struct ReadOutcome {
  enum class Status { kOk, kCannotRead, kTooLarge, kZeroByte };
  Status status = Status::kOk;
  std::string reason;       // kCannotRead: the system's words
  std::size_t zero_at = 0;  // kZeroByte: the offset of the first zero byte
};

// Reads a file (standard input for nullopt or "-") whole into `into`, at most `limit` bytes: a
// longer input is refused after reading limit + 1 bytes at most, a regular file from its size
// before reading anything. The read stops at the first zero byte.
ReadOutcome ReadInput(const std::optional<std::string>& path, std::size_t limit, ByteBuffer& into);

// Writes all of `bytes` to standard output. False on failure, with the system's words in
// `error`, or `error` empty when the reader has gone away (a closed pipe).
bool WriteOutput(std::string_view bytes, std::string& error);

// The system's half.
namespace sys {
// A file descriptor open for reading, or -1 with the reason in `error`.
int OpenForReading(const std::string& utf8_path, std::string& error);
inline constexpr int kStandardInput = 0;
void Close(int fd);
// The bytes from the current offset of a regular file to its end; nullopt for anything else.
std::optional<std::uint64_t> RegularFileRest(int fd);
// Up to n bytes; 0 at the end, -1 with the reason in `error`.
std::ptrdiff_t Read(int fd, char* into, std::size_t n, std::string& error);
}  // namespace sys

}  // namespace quillora::cli
