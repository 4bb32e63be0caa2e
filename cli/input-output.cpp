#include "input-output.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace quillora::cli {

void ByteBuffer::Reserve(std::size_t n) {
  if (n <= capacity_) return;
  char* grown = static_cast<char*>(std::realloc(data_, n));
  if (!grown) throw std::bad_alloc();
  data_ = grown;
  capacity_ = n;
}

void ByteBuffer::Release() {
  std::free(data_);
  data_ = nullptr;
  size_ = capacity_ = 0;
}

namespace {

// Closes a file that the command opened, but never standard input.
struct OpenedFile {
  int fd;
  ~OpenedFile() {
    if (fd != sys::kStandardInput) sys::Close(fd);
  }
};

constexpr std::size_t kFirstBlock = std::size_t{1} << 16;
constexpr std::size_t kMostPerRead = std::size_t{1} << 30;

}  // namespace

ReadOutcome ReadInput(const std::optional<std::string>& path, std::size_t limit, ByteBuffer& into) {
  ReadOutcome r;
  const bool from_stdin = !path || *path == "-";
  const OpenedFile file{from_stdin ? sys::kStandardInput : sys::OpenForReading(*path, r.reason)};
  if (file.fd < 0) {
    r.status = ReadOutcome::Status::kCannotRead;
    return r;
  }
  // A regular file says how much it holds: refuse it unread, or read it into a block of its size.
  if (const auto rest = sys::RegularFileRest(file.fd)) {
    if (*rest > limit) {
      r.status = ReadOutcome::Status::kTooLarge;
      return r;
    }
    if (*rest > 0) into.Reserve(static_cast<std::size_t>(*rest));
  }
  for (;;) {
    if (into.size() > limit) {
      r.status = ReadOutcome::Status::kTooLarge;
      return r;
    }
    // Full: see whether anything is left before growing (a regular file usually ends here).
    char probe[1 << 12];
    const bool full = into.size() == into.capacity();
    char* at = full ? probe : into.end();
    const std::size_t room = full ? sizeof probe : into.capacity() - into.size();
    const std::ptrdiff_t k =
        sys::Read(file.fd, at, std::min({room, kMostPerRead, limit + 1 - into.size()}), r.reason);
    if (k < 0) {
      r.status = ReadOutcome::Status::kCannotRead;
      return r;
    }
    if (k == 0) return r;
    if (full) {
      const std::size_t c = into.capacity();
      into.Reserve(std::min(limit + 1, std::max({c + c / 2, kFirstBlock, c + k})));
      std::memcpy(into.end(), probe, static_cast<std::size_t>(k));
    }
    if (const void* zero = std::memchr(into.end(), 0, static_cast<std::size_t>(k))) {
      r.status = ReadOutcome::Status::kZeroByte;
      r.zero_at =
          into.size() + static_cast<std::size_t>(static_cast<const char*>(zero) - into.end());
      return r;
    }
    into.Grew(static_cast<std::size_t>(k));
  }
}

}  // namespace quillora::cli
