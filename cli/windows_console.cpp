#include "cli/windows_console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

namespace bytesetasm::cli {

namespace {

// Length of the longest prefix of `text` that does not end inside a UTF-8
// sequence, so that a character split between two writes is kept whole.
std::size_t CompleteUtf8Prefix(const std::string& text) {
  std::size_t start = text.size();
  for (int back = 0; back < 3 && start > 0; ++back) {
    const auto byte = static_cast<unsigned char>(text[start - 1]);
    if ((byte & 0xC0) != 0x80) {
      break; // not a continuation byte
    }
    --start;
  }
  if (start == 0) {
    return text.size();
  }
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return text.size() - (start - 1) >= length ? text.size() : start - 1;
}

// A console shows the bytes of WriteFile in its own code page; WriteConsoleW
// shows UTF-16 as it is.
class ConsoleBuffer : public std::streambuf {
public:
  explicit ConsoleBuffer(HANDLE console) : FConsole(console) {}

protected:
  int_type overflow(int_type character) override {
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
      FPending.push_back(traits_type::to_char_type(character));
    }
    return traits_type::not_eof(character);
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    FPending.append(text, static_cast<std::size_t>(count));
    return count;
  }

  int sync() override { return WritePending() ? 0 : -1; }

private:
  bool WritePending() {
    const std::size_t complete = CompleteUtf8Prefix(FPending);
    const int utf8Length = static_cast<int>(complete);
    const int length = MultiByteToWideChar(CP_UTF8, 0, FPending.data(), utf8Length, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, FPending.data(), utf8Length, text.data(), length);
    FPending.erase(0, complete);
    std::size_t written = 0;
    while (written < text.size()) {
      DWORD done = 0;
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 8192));
      if (!WriteConsoleW(FConsole, text.data() + written, chunk, &done, nullptr) || done == 0) {
        return false;
      }
      written += done;
    }
    return true;
  }

  HANDLE FConsole;
  std::string FPending;
};

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

void SendToConsole(std::ostream& stream, DWORD handleId) {
  const HANDLE handle = GetStdHandle(handleId);
  if (!IsConsole(handle)) {
    return;
  }
  // It serves the stream until the process ends, after the last flush of
  // std::cout at exit, so it is never destroyed.
  stream.flush();
  stream.rdbuf(new ConsoleBuffer(handle));
}

} // namespace

void PrepareWindowsStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SendToConsole(std::cout, STD_OUTPUT_HANDLE);
  SendToConsole(std::cerr, STD_ERROR_HANDLE);
}

} // namespace bytesetasm::cli
