/*
 * Puts a UTF-8 interface over a text area that works in UTF-16, driving it by window messages.
 * Texts are converted on the way in and out, and byte offsets are turned into UTF-16 positions
 * before a selection is set.
 */
#include "app/win32/memo.h"

#include "app/win32/text_area.h"
#include "rtl/utf16_text.h"

#include <algorithm>

namespace bytesetasm::win32 {

namespace {

// The control's position of UTF-8 byte `offset` of `text`: UTF-16 units
// before it. A byte inside a character stands for the character.
LONG MemoPosition(std::string_view text, std::size_t offset) {
  // For a text of a one-byte, a two-byte and a four-byte character, offset 7 gives 1 + 1 + 2 = 4.
  // Offset 2 lies inside the second character and steps back to 1, giving position 1. An offset
  // past the end counts as the end.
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

HWND CreateMemo(HWND parent, int id) {
  return CreateTextArea(parent, id,
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                            ES_AUTOVSCROLL | ES_WANTRETURN,
                        WS_EX_CLIENTEDGE);
}

bool HandleMemoKey(HWND memo, WPARAM key) {
  return HandleTextAreaKey(memo, key);
}

std::string MemoText(HWND memo) {
  const int length = GetWindowTextLengthW(memo);
  // GetWindowTextW also writes a closing NUL, hence the extra unit; the resize below drops it
  // again.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(memo, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied));
  return Utf8(text);
}

void SetMemoText(HWND memo, std::string_view text) {
  SetWindowTextW(memo, Utf16(text).c_str());
}

void ReplaceMemoText(HWND memo, std::string_view text) {
  const std::wstring replacement = Utf16(text);
  // The range 0 to -1 selects the whole text, so the replacement takes the place of everything.
  // TRUE in the next message makes it undoable.
  SendMessageW(memo, EM_SETSEL, 0, -1);
  SendMessageW(memo, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(replacement.c_str()));
  SendMessageW(memo, EM_SETSEL, 0, 0);
  SendMessageW(memo, EM_SCROLLCARET, 0, 0);
}

void SelectMemoText(HWND memo, std::size_t anchor, std::size_t caret) {
  // The offsets count bytes of the UTF-8 form, so the whole text is fetched and converted on each
  // call.
  const std::string text = MemoText(memo);
  SendMessageW(memo, EM_SETSEL, static_cast<WPARAM>(MemoPosition(text, anchor)),
               static_cast<LPARAM>(MemoPosition(text, caret)));
  SendMessageW(memo, EM_SCROLLCARET, 0, 0);
}

} // namespace bytesetasm::win32
