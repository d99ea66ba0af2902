#include "cli/standard_streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bytesetasm::cli {

namespace {

// Reads go straight into the text; it grows by this much at least.
constexpr std::size_t kReadBlock = 1 << 20;

std::optional<std::string> WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::strerror(errno);
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

} // namespace

std::optional<std::string> ReadStandardInput(std::string& text) {
  std::size_t filled = text.size();
  // A file's size is known, so a file is read into room made once (one byte
  // more, for the read that finds the end).
  struct stat status {};
  if (::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    text.resize(filled + static_cast<std::size_t>(status.st_size) + 1);
  }
  for (;;) {
    if (text.size() == filled) {
      // Out of room: at least a block more, and twice the text once that is
      // larger, so a long pipe's text is copied a bounded number of times.
      text.resize(filled + std::max(kReadBlock, filled));
    }
    const ssize_t got = ::read(STDIN_FILENO, text.data() + filled, text.size() - filled);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    const int error = errno;
    text.resize(filled);
    if (got < 0) {
      return std::strerror(error);
    }
    return std::nullopt;
  }
}

std::optional<std::string> WriteStandardOutput(std::string_view text) {
  return WriteAll(STDOUT_FILENO, text);
}

void WriteStandardError(std::string_view text) {
  (void)WriteAll(STDERR_FILENO, text);
}

} // namespace bytesetasm::cli
