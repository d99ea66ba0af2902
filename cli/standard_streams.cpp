#include "cli/standard_streams.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bytesetasm::cli {

namespace {

// Reads go straight into the buffer; it grows by this much at least.
constexpr std::size_t kReadBlock = 1 << 20;

// Has the kernel make the pages of [start, start + size) at once rather than
// one fault at a time, where it can; only whole pages inside are touched.
void Prefault(char* start, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(page - 1);
  if (last > first) {
    (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
  }
#else
  (void)start;
  (void)size;
#endif
}

std::optional<std::string> Redirect(const std::string& path, int flags, int standard) {
  const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    return std::strerror(errno);
  }
  if (descriptor != standard) {
    const bool moved = ::dup2(descriptor, standard) == standard;
    const int error = errno;
    ::close(descriptor);
    if (!moved) {
      return std::strerror(error);
    }
  }
  return std::nullopt;
}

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

StandardInput::~StandardInput() {
  if (FMapping != nullptr) {
    ::munmap(FMapping, FMappingSize);
  }
  std::free(FBuffer);
}

std::optional<std::string> StandardInput::ReadAll() {
  std::size_t filled = 0;
  std::size_t room = 0;
  for (;;) {
    if (filled == room) {
      // Out of room: at least a block more, and twice the text once that is
      // larger. Large blocks grow in place (glibc remaps them), so the text
      // is not copied.
      const std::size_t grown = room + std::max(kReadBlock, room);
      auto* buffer = static_cast<char*>(std::realloc(FBuffer, grown));
      if (buffer == nullptr) {
        throw std::bad_alloc();
      }
      FBuffer = buffer;
      Prefault(FBuffer + room, grown - room);
      room = grown;
    }
    const ssize_t got = ::read(STDIN_FILENO, FBuffer + filled, room - filled);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
      FText = std::string_view(FBuffer, filled);
      continue;
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return std::strerror(errno);
    }
    return std::nullopt;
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
  return ReadAll();
}

std::optional<std::string> RedirectStandardInput(const std::string& utf8Path) {
  return Redirect(utf8Path, O_RDONLY, STDIN_FILENO);
}

std::optional<std::string> RedirectStandardOutput(const std::string& utf8Path) {
  return Redirect(utf8Path, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
}

std::optional<std::string> WriteStandardOutput(std::string_view text) {
  return WriteAll(STDOUT_FILENO, text);
}

void WriteStandardError(std::string_view text) {
  (void)WriteAll(STDERR_FILENO, text);
}

} // namespace bytesetasm::cli
