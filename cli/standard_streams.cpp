#include "cli/standard_streams.h"

#include <sys/mman.h>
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

// Appends the rest of standard input to `text`.
std::optional<std::string> ReadAll(std::string& text) {
  std::size_t filled = text.size();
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

} // namespace

StandardInput::~StandardInput() {
  if (FMapping != nullptr) {
    ::munmap(FMapping, FMappingSize);
  }
}

std::optional<std::string> StandardInput::Read() {
  // A file read from its start is mapped whole. (A file cut short by another
  // program while it is read would end the tool, as with any program that
  // maps its input.)
  struct stat status {};
  if (::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
      ::lseek(STDIN_FILENO, 0, SEEK_CUR) == 0) {
    const auto size = static_cast<std::size_t>(status.st_size);
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE; // all pages at once, not one fault each
#endif
    void* mapping = ::mmap(nullptr, size, PROT_READ, flags, STDIN_FILENO, 0);
    if (mapping != MAP_FAILED) {
      FMapping = mapping;
      FMappingSize = size;
      FText = std::string_view(static_cast<const char*>(mapping), size);
      ::lseek(STDIN_FILENO, 0, SEEK_END); // read to the end, as reading would
      return std::nullopt;
    }
  }
  auto failure = ReadAll(FBuffer);
  FText = FBuffer;
  return failure;
}

std::optional<std::string> WriteStandardOutput(std::string_view text) {
  return WriteAll(STDOUT_FILENO, text);
}

void WriteStandardError(std::string_view text) {
  (void)WriteAll(STDERR_FILENO, text);
}

} // namespace bytesetasm::cli
