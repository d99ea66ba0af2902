/*
 * Converts between UTF-8 and UTF-16 through the Windows API, with two calls each way: the first
 * has no buffer and returns the size needed, the second fills a string of that size. CheckedLength
 * guards the narrowing to the int the API takes.
 */
#include "rtl/utf16_text.h"

#include <windows.h>

#include <climits>

#include "rtl/exception.h"

namespace bytesetasm {

namespace {

int CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) {
    throw Exception("Text too long to convert");
  }
  return static_cast<int>(size);
}

} // namespace

std::wstring Utf16(std::string_view utf8) {
  // The API treats a length of 0 as an error, so empty text is answered here.
  if (utf8.empty()) {
    return {};
  }
  const int length = CheckedLength(utf8.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, text.data(), size);
  return text;
}

std::string Utf8(std::wstring_view utf16) {
  if (utf16.empty()) {
    return {};
  }
  const int length = CheckedLength(utf16.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, text.data(), size, nullptr, nullptr);
  return text;
}

} // namespace bytesetasm
