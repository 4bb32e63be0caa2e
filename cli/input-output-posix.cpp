// The command's system half on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "input-output.h"

namespace quillora::cli {

// Every run reads its arguments before anything is written, so SIGPIPE is ignored before any
// write; argv[0], the program's name, is skipped.
std::vector<std::string> Arguments(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is seen as EPIPE and ends quietly
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool WriteOutput(std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    // Each write is capped at 1 GiB; a short write only moves the view forward, and the loop sends
    // the rest.
    const ssize_t k =
        ::write(STDOUT_FILENO, bytes.data(), std::min(bytes.size(), std::size_t{1} << 30));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      // EPIPE leaves `error` empty so the caller ends quietly; a write of zero bytes is reported
      // as EIO.
      error = k < 0 && errno == EPIPE ? "" : std::strerror(k < 0 ? errno : EIO);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(k));
  }
  return true;
}

namespace sys {

int OpenForReading(const std::string& utf8_path, std::string& error) {
  const int fd = ::open(utf8_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) error = std::strerror(errno);
  return fd;
}

void Close(int fd) { ::close(fd); }

std::optional<std::uint64_t> RegularFileRest(int fd) {
  struct stat st;
  // Pipes and terminals give nullopt, so the reader grows its block as it goes.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  // An offset past the end gives nullopt; a file of 100 bytes read from offset 30 gives 70.
  if (at < 0 || at > st.st_size) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size - at);
}

std::ptrdiff_t Read(int fd, char* into, std::size_t n, std::string& error) {
  for (;;) {
    // A read cut short by a signal (EINTR) is tried again.
    const ssize_t k = ::read(fd, into, n);
    if (k >= 0) return k;
    if (errno != EINTR) {
      error = std::strerror(errno);
      return -1;
    }
  }
}

}  // namespace sys
}  // namespace quillora::cli
