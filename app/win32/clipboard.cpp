#include "app/win32/clipboard.h"

#include <algorithm>

namespace bytesetasm::win32 {

namespace {

// Another program holds the clipboard open for a moment when it changes it
// (under Wine, the bridge to the X clipboard right after another X program
// took it): try again for a tenth of a second before giving up.
bool OpenClipboardSoon(HWND owner) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (OpenClipboard(owner)) {
      return true;
    }
    Sleep(5);
  }
  return false;
}

} // namespace

std::optional<std::wstring> ClipboardText(HWND owner) {
  // Whether it has text is asked with the clipboard open: the program that
  // holds it may be changing it.
  if (!OpenClipboardSoon(owner)) {
    return std::nullopt;
  }
  std::optional<std::wstring> text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* characters = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The text ends at its NUL, or with the memory block.
      const std::size_t size = GlobalSize(data) / sizeof(wchar_t);
      text.emplace(characters, std::find(characters, characters + size, L'\0'));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool ClipboardHasText() {
  return IsClipboardFormatAvailable(CF_UNICODETEXT) != 0;
}

bool PutClipboardText(HWND owner, std::wstring_view text) {
  const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (data == nullptr) {
    return false;
  }
  auto* characters = static_cast<wchar_t*>(GlobalLock(data));
  std::copy(text.begin(), text.end(), characters);
  characters[text.size()] = L'\0';
  GlobalUnlock(data);
  if (!OpenClipboardSoon(owner)) {
    GlobalFree(data);
    return false;
  }
  EmptyClipboard();
  const bool put = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
  CloseClipboard();
  if (!put) {
    GlobalFree(data);
  }
  return put;
}

} // namespace bytesetasm::win32
