// Changes of the text area's text: typing, replacing a range within the
// text limit, putting a whole text in, the one step of undo, and the
// clipboard's copy, cut, paste and delete.
#include "app/win32/clipboard.h"
#include "app/win32/text_area_state.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace bytesetasm::win32 {

void TextArea::ReplaceRange(std::size_t start, std::size_t end, std::wstring_view text,
                            bool undoable) {
  // The limit cuts what goes in, never inside a surrogate pair.
  const std::size_t room = FLimit - std::min(FLimit, Length() - (end - start));
  if (text.size() > room) {
    text = text.substr(0, room);
    if (!text.empty() && IS_HIGH_SURROGATE(text.back())) {
      text.remove_suffix(1);
    }
  }
  const TextChange change = FBuffer.Replace(start, end, text, undoable);
  FAnchor = FCaret = start + text.size();
  FCaretAtRowEnd = false;
  Changed(change);
}

void TextArea::Changed(const TextChange& change) {
  FRows.Update(Text(), *FWidths, change.start, change.removed, change.inserted);
  FTop = std::min(FTop, MaxTop());
  FCaretX = XOf(CaretRow(), FCaret);
  UpdateScrollBar();
  ScrollToCaret();
  UpdateCaret();
  Invalidate();
}

void TextArea::SetText(std::wstring_view text) {
  FBuffer.Replace(0, Length(), text, false);
  FAnchor = FCaret = 0;
  FCaretAtRowEnd = false;
  FTop = 0;
  Rewrap();
  FCaretX = 0;
  UpdateScrollBar();
  UpdateCaret();
  Invalidate();
}

bool TextArea::Undo() {
  if (!FBuffer.CanUndo()) {
    return false;
  }
  const TextChange change = FBuffer.Undo();
  // What came back is selected, as in the EDIT control.
  FAnchor = change.start;
  FCaret = change.start + change.inserted;
  FCaretAtRowEnd = false;
  Changed(change);
  return true;
}

void TextArea::Copy() {
  if (HasSelection()) {
    PutClipboardText(FWindow, Text().substr(SelectionStart(), SelectionEnd() - SelectionStart()));
  }
}

void TextArea::Cut() {
  if (HasSelection()) {
    Copy();
    Clear();
  }
}

void TextArea::Paste() {
  if (const auto text = ClipboardText(FWindow)) {
    ReplaceSelection(WithCrLf(*text), true);
  }
}

void TextArea::Clear() {
  if (HasSelection()) {
    ReplaceSelection({}, true);
  }
}

void TextArea::OnChar(wchar_t unit) {
  if (unit == L'\r' || unit == L'\n') {
    ReplaceSelection(L"\r\n", true);
  } else if (unit == L'\b') {
    if (HasSelection()) {
      Clear();
    } else if (FCaret > 0) {
      ReplaceRange(Previous(FCaret), FCaret, {}, true);
    }
  } else if (unit == L'\t' || (unit >= L' ' && unit != 0x7F)) {
    ReplaceSelection(std::wstring_view(&unit, 1), true);
  }
  // Other control characters come with Ctrl and a letter: keys, handled as
  // such.
}

} // namespace bytesetasm::win32
