// The text area's keys, as in the EDIT control: the arrows, Page Up/Down,
// Home and End move the caret (Shift extends the selection, Ctrl moves by
// words or to the text's ends); Delete, Shift+Delete, Ctrl+Insert,
// Shift+Insert, Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z edit.
#include "app/win32/text_area_state.h"

#include <cstddef>

namespace bytesetasm::win32 {

namespace {

bool KeyDown(int key) {
  return GetKeyState(key) < 0;
}

} // namespace

bool TextArea::HandleKey(WPARAM key) {
  if (KeyDown(VK_MENU)) {
    return false;
  }
  const bool shift = KeyDown(VK_SHIFT);
  const bool control = KeyDown(VK_CONTROL);
  if (MoveCaretByKey(key, shift, control)) {
    ScrollToCaret();
    return true;
  }
  return EditByKey(key, shift, control);
}

bool TextArea::MoveCaretByKey(WPARAM key, bool shift, bool control) {
  switch (key) {
  case VK_LEFT:
  case VK_RIGHT:
    MoveSideways(key == VK_RIGHT, shift, control);
    return true;
  case VK_UP:
  case VK_DOWN:
    MoveRows(key == VK_UP ? -1 : 1, shift);
    return true;
  case VK_PRIOR:
  case VK_NEXT: {
    const auto page = static_cast<long long>(VisibleRows());
    const long long rows = key == VK_PRIOR ? -page : page;
    ScrollTo(static_cast<long long>(FTop) + rows);
    MoveRows(rows, shift);
    return true;
  }
  case VK_HOME:
    MoveCaret(control ? 0 : FRows.RowStart(CaretRow()), shift);
    return true;
  case VK_END:
    MoveToRowEnd(control, shift);
    return true;
  default:
    return false;
  }
}

// Left or Right without Shift and Ctrl first drops the selection, at the
// side it goes to.
void TextArea::MoveSideways(bool right, bool shift, bool control) {
  if (HasSelection() && !shift && !control) {
    MoveCaret(right ? SelectionEnd() : SelectionStart(), false);
  } else if (right) {
    MoveCaret(control ? NextWord(FCaret) : Next(FCaret), shift);
  } else {
    MoveCaret(control ? PreviousWord(FCaret) : Previous(FCaret), shift);
  }
}

// End stays on a wrapped row, at its end; Ctrl+End goes to the text's end.
void TextArea::MoveToRowEnd(bool toTextEnd, bool shift) {
  if (toTextEnd) {
    MoveCaret(Length(), shift);
  } else {
    const std::size_t row = CaretRow();
    MoveCaret(FRows.RowEnd(Text(), row), shift, FRows.IsWrapped(Text(), row));
  }
}

bool TextArea::EditByKey(WPARAM key, bool shift, bool control) {
  switch (key) {
  case VK_DELETE:
    DeleteKey(shift, control);
    return true;
  case VK_INSERT:
    return InsertKey(shift, control);
  case 'A':
  case 'C':
  case 'V':
  case 'X':
  case 'Z':
    return ControlLetter(key, shift, control);
  default:
    return false;
  }
}

void TextArea::DeleteKey(bool shift, bool control) {
  if (shift && !control) {
    Cut();
  } else if (HasSelection()) {
    Clear();
  } else if (FCaret < Length()) {
    ReplaceRange(FCaret, Next(FCaret), {}, true);
  }
}

bool TextArea::InsertKey(bool shift, bool control) {
  if (control && !shift) {
    Copy();
  } else if (shift && !control) {
    Paste();
  } else {
    return false;
  }
  return true;
}

bool TextArea::ControlLetter(WPARAM key, bool shift, bool control) {
  if (!control || shift) {
    return false;
  }
  switch (key) {
  case 'A':
    Select(0, Length());
    break;
  case 'C':
    Copy();
    break;
  case 'V':
    Paste();
    break;
  case 'X':
    Cut();
    break;
  default:
    Undo();
    break;
  }
  return true;
}

} // namespace bytesetasm::win32
