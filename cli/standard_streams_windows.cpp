// The standard streams on Windows. Reading and writing the handles directly
// (ReadFile, WriteFile) skips the C run-time's text mode: no CR LF
// translation and no Ctrl-Z end of input, so pipes and files carry the same
// bytes as on Linux. A console shows the bytes of WriteFile in its own code
// page and hands out typed text in it, so a console gets UTF-16
// (WriteConsoleW, ReadConsoleW) made from and into UTF-8.
#include "cli/standard_streams.h"

#include "rtl/utf16_text.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace bytesetasm::cli {

namespace {

// Reads go straight into the buffer; it grows by this much at least.
constexpr std::size_t kReadBlock = 1 << 20;
// The most one call hands to a handle.
constexpr DWORD kWriteBlock = 1 << 16;

// The reason for a failure: where Windows' error means what a POSIX one does
// (a full disk, a bad handle, a closed pipe), the C run-time's text for that,
// as the tool says on Linux; otherwise the system's own message.
std::string SystemMessage(DWORD error) {
  switch (error) {
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL:
    return std::strerror(ENOSPC);
  case ERROR_INVALID_HANDLE:
    return std::strerror(EBADF);
  case ERROR_BROKEN_PIPE:
  case ERROR_NO_DATA:
    return std::strerror(EPIPE);
  default:
    break;
  }
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0) {
    return "system error " + std::to_string(error);
  }
  std::wstring message(text, length);
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L'.' || message.back() == L' ')) {
    message.pop_back();
  }
  return Utf8(message);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

std::optional<std::string> WriteConsole(HANDLE console, std::string_view utf8) {
  while (!utf8.empty()) {
    // In pieces that end on a character, so that no length overflows a DWORD.
    std::size_t piece = std::min<std::size_t>(utf8.size(), kWriteBlock);
    while (piece > 0 && piece < utf8.size() &&
           (static_cast<unsigned char>(utf8[piece]) & 0xC0) == 0x80) {
      --piece;
    }
    if (piece == 0) {
      piece = std::min<std::size_t>(utf8.size(), kWriteBlock);
    }
    const std::wstring text = Utf16(utf8.substr(0, piece));
    std::wstring_view rest = text;
    while (!rest.empty()) {
      DWORD written = 0;
      if (!WriteConsoleW(console, rest.data(), static_cast<DWORD>(rest.size()), &written,
                         nullptr)) {
        return SystemMessage(GetLastError());
      }
      rest.remove_prefix(written);
    }
    utf8.remove_prefix(piece);
  }
  return std::nullopt;
}

std::optional<std::string> WriteAll(DWORD which, std::string_view text) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return SystemMessage(ERROR_INVALID_HANDLE);
  }
  if (IsConsole(handle)) {
    return WriteConsole(handle, text);
  }
  while (!text.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size(), kWriteBlock));
    if (!WriteFile(handle, text.data(), count, &written, nullptr)) {
      return SystemMessage(GetLastError());
    }
    text.remove_prefix(written);
  }
  return std::nullopt;
}

// Opens the file and makes it the standard handle `which`; the handle stays
// open for the rest of the run, as an inherited one would. Others may read,
// write and delete the file meanwhile, as on POSIX systems: the output file
// may be the input, which is still open when the output is opened.
std::optional<std::string> Redirect(const std::string& utf8Path, DWORD access, DWORD creation,
                                    DWORD which) {
  constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE file = CreateFileW(Utf16(utf8Path).c_str(), access, kShared, nullptr, creation,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return SystemMessage(GetLastError());
  }
  SetStdHandle(which, file);
  return std::nullopt;
}

} // namespace

StandardInput::~StandardInput() {
  std::free(FBuffer);
}

std::optional<std::string> StandardInput::ReadAll() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) {
    return SystemMessage(ERROR_INVALID_HANDLE);
  }
  const bool console = IsConsole(input);
  std::wstring typed;
  std::size_t filled = 0;
  std::size_t room = 0;
  for (;;) {
    if (console) {
      // Typed text ends with Ctrl-Z, as a console's input does.
      wchar_t chunk[4096];
      DWORD got = 0;
      if (!ReadConsoleW(input, chunk, 4096, &got, nullptr)) {
        return SystemMessage(GetLastError());
      }
      const std::wstring_view read(chunk, got);
      const std::size_t end = read.find(L'\x1A');
      typed.append(read.substr(0, end));
      if (got == 0 || end != std::wstring_view::npos) {
        break;
      }
      continue;
    }
    if (filled == room) {
      const std::size_t grown = room + std::max(kReadBlock, room);
      auto* buffer = static_cast<char*>(std::realloc(FBuffer, grown));
      if (buffer == nullptr) {
        throw std::bad_alloc();
      }
      FBuffer = buffer;
      room = grown;
    }
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(room - filled, 1u << 30));
    if (!ReadFile(input, FBuffer + filled, want, &got, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE) {
        break; // the writing end is closed: the end of the input
      }
      return SystemMessage(error);
    }
    if (got == 0) {
      break;
    }
    filled += got;
  }
  if (console) {
    const std::string utf8 = Utf8(typed);
    FBuffer = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (FBuffer == nullptr) {
      throw std::bad_alloc();
    }
    std::memcpy(FBuffer, utf8.data(), utf8.size());
    filled = utf8.size();
  }
  FText = std::string_view(FBuffer != nullptr ? FBuffer : "", filled);
  return std::nullopt;
}

std::optional<std::string> StandardInput::Read() {
  return ReadAll();
}

std::optional<std::string> RedirectStandardInput(const std::string& utf8Path) {
  return Redirect(utf8Path, GENERIC_READ, OPEN_EXISTING, STD_INPUT_HANDLE);
}

std::optional<std::string> RedirectStandardOutput(const std::string& utf8Path) {
  return Redirect(utf8Path, GENERIC_WRITE, CREATE_ALWAYS, STD_OUTPUT_HANDLE);
}

std::optional<std::string> WriteStandardOutput(std::string_view text) {
  return WriteAll(STD_OUTPUT_HANDLE, text);
}

void WriteStandardError(std::string_view text) {
  (void)WriteAll(STD_ERROR_HANDLE, text);
}

} // namespace bytesetasm::cli
