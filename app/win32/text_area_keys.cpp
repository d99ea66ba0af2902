// The text area's keys, as in the EDIT control: the arrows, Page Up/Down,
// Home and End move the caret (Shift extends the selection, Ctrl moves by
// words or to the text's ends); Delete, Shift+Delete, Ctrl+Insert,
// Shift+Insert, Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z edit. What each
// move does is the core's (textarea/editor.h).
#include "app/win32/text_area_state.h"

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
    FState.editor.ScrollToCaret();
    Refresh();
    return true;
  }
  return EditByKey(key, shift, control);
}

bool TextArea::MoveCaretByKey(WPARAM key, bool shift, bool control) {
  textarea::Editor& editor = FState.editor;
  switch (key) {
  case VK_LEFT:
  case VK_RIGHT:
    editor.MoveSideways(key == VK_RIGHT, shift, control);
    return true;
  case VK_UP:
  case VK_DOWN:
    editor.MoveRows(key == VK_UP ? -1 : 1, shift);
    return true;
  case VK_PRIOR:
  case VK_NEXT:
    editor.MovePage(key == VK_NEXT, shift);
    return true;
  case VK_HOME:
    editor.MoveHome(control, shift);
    return true;
  case VK_END:
    editor.MoveEnd(control, shift);
    return true;
  default:
    return false;
  }
}

bool TextArea::EditByKey(WPARAM key, bool shift, bool control) {
  switch (key) {
  case VK_DELETE:
    if (shift && !control) {
      Cut();
    } else {
      FState.editor.DeleteForward();
      Refresh();
    }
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
    FState.editor.SelectAll();
    Refresh();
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
