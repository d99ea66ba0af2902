// The text area's text in and out: Windows' wide characters to the core's
// UTF-16 units and back, WM_SETTEXT, a replaced selection, typing, undo, and
// the clipboard's copy, cut, paste and delete.
#include "app/win32/clipboard.h"
#include "app/win32/text_area_state.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace bytesetasm::win32 {

std::u16string Units(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

std::wstring WideText(std::u16string_view units) {
  return std::wstring(units.begin(), units.end());
}

void TextArea::SetText(std::wstring_view text) {
  FState.editor.SetText(Units(text));
  Refresh();
}

void TextArea::ReplaceSelection(std::wstring_view text, bool undoable) {
  FState.editor.ReplaceSelection(Units(text), undoable);
  Refresh();
}

bool TextArea::Undo() {
  const bool undone = FState.editor.Undo();
  Refresh();
  return undone;
}

void TextArea::OnChar(wchar_t unit) {
  // Other control characters come with Ctrl and a letter: keys, handled as
  // such.
  FState.editor.Type(static_cast<char16_t>(unit));
  Refresh();
}

void TextArea::Copy() {
  if (HasSelection()) {
    PutClipboardText(FState.window, WideText(FState.editor.Selected()));
  }
}

void TextArea::Cut() {
  if (HasSelection()) {
    Copy();
    Clear();
  }
}

void TextArea::Paste() {
  if (const auto text = ClipboardText(FState.window)) {
    FState.editor.ReplaceSelection(textarea::WithCrLf(Units(*text)), true);
    Refresh();
  }
}

void TextArea::Clear() {
  if (HasSelection()) {
    ReplaceSelection({}, true);
  }
}

} // namespace bytesetasm::win32
