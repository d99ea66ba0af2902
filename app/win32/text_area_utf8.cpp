// The form's view of a text area: its text as UTF-8, and positions in it as
// UTF-8 byte offsets.
#include "app/win32/text_area.h"

#include "rtl/utf16_text.h"

#include <algorithm>

namespace bytesetasm::win32 {

namespace {

// The area's position of UTF-8 byte `offset` of `text`: UTF-16 units
// before it. A byte inside a character stands for the character.
LONG AreaPosition(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  while (offset > 0 && offset < text.size() &&
         (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) {
    --offset;
  }
  LONG position = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) {
      // A four-byte sequence is a surrogate pair.
      position += byte >= 0xF0 ? 2 : 1;
    }
  }
  return position;
}

} // namespace

std::string TextAreaText(HWND area) {
  const int length = GetWindowTextLengthW(area);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(area, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied));
  return Utf8(text);
}

void SetTextAreaText(HWND area, std::string_view text) {
  SetWindowTextW(area, Utf16(text).c_str());
}

void ReplaceTextAreaText(HWND area, std::string_view text) {
  const std::wstring replacement = Utf16(text);
  SendMessageW(area, EM_SETSEL, 0, -1);
  SendMessageW(area, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(replacement.c_str()));
  SendMessageW(area, EM_SETSEL, 0, 0);
  SendMessageW(area, EM_SCROLLCARET, 0, 0);
}

void SelectTextAreaText(HWND area, std::size_t anchor, std::size_t caret) {
  const std::string text = TextAreaText(area);
  SendMessageW(area, EM_SETSEL, static_cast<WPARAM>(AreaPosition(text, anchor)),
               static_cast<LPARAM>(AreaPosition(text, caret)));
  SendMessageW(area, EM_SCROLLCARET, 0, 0);
}

} // namespace bytesetasm::win32
