// The standard streams on Windows. Reading and writing the handles directly
// (ReadFile, WriteFile) skips the C run-time's text mode: no CR LF
// translation and no Ctrl-Z end of input, so pipes and files carry the same
// bytes as on Linux. A console shows the bytes of WriteFile in its own code
// page and hands out typed text in it, so a console gets UTF-16
// (WriteConsoleW, ReadConsoleW) made from and into UTF-8.
#include "cli/standard_streams.h"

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
  const int size = WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), utf8.data(),
                      size, nullptr, nullptr);
  return utf8;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

std::wstring Utf16(std::string_view utf8) {
  std::wstring text;
  while (!utf8.empty()) {
    // In pieces, so that no length overflows an int.
    std::size_t piece = std::min<std::size_t>(utf8.size(), kWriteBlock);
    while (piece > 0 && piece < utf8.size() &&
           (static_cast<unsigned char>(utf8[piece]) & 0xC0) == 0x80) {
      --piece; // not inside a UTF-8 sequence
    }
    if (piece == 0) {
      piece = std::min<std::size_t>(utf8.size(), kWriteBlock);
    }
    const int length = static_cast<int>(piece);
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    const std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(size));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, text.data() + start, size);
    utf8.remove_prefix(piece);
  }
  return text;
}

std::optional<std::string> WriteConsole(HANDLE console, std::string_view utf8) {
  const std::wstring text = Utf16(utf8);
  std::wstring_view rest = text;
  while (!rest.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(rest.size(), kWriteBlock));
    if (!WriteConsoleW(console, rest.data(), count, &written, nullptr)) {
      return SystemMessage(GetLastError());
    }
    rest.remove_prefix(written);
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
    const int size = WideCharToMultiByte(CP_UTF8, 0, typed.data(), static_cast<int>(typed.size()),
                                         nullptr, 0, nullptr, nullptr);
    FBuffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
    if (FBuffer == nullptr) {
      throw std::bad_alloc();
    }
    WideCharToMultiByte(CP_UTF8, 0, typed.data(), static_cast<int>(typed.size()), FBuffer, size,
                        nullptr, nullptr);
    filled = static_cast<std::size_t>(size);
  }
  FText = std::string_view(FBuffer != nullptr ? FBuffer : "", filled);
  return std::nullopt;
}

std::optional<std::string> StandardInput::Read() {
  return ReadAll();
}

std::optional<std::string> WriteStandardOutput(std::string_view text) {
  return WriteAll(STD_OUTPUT_HANDLE, text);
}

void WriteStandardError(std::string_view text) {
  (void)WriteAll(STD_ERROR_HANDLE, text);
}

} // namespace bytesetasm::cli
