// The text area's context menu, the EDIT control's: Undo, Cut, Copy, Paste,
// Delete and Select All, each enabled only when it would do something; then
// the items the parent adds (kTextAreaMenuMessage).
#include "app/win32/clipboard.h"
#include "app/win32/text_area.h"
#include "app/win32/text_area_state.h"

#include <windowsx.h>

#include <algorithm>

namespace bytesetasm::win32 {

namespace {

// Builds a popup menu from the area's present state, waits for the choice and runs it through the
// same methods the keys use. ShowContextMenu leads: focus, place, menu, choice, command. The
// commands start at 1 because TrackPopupMenu returns 0 when nothing was chosen, which
// RunMenuCommand ignores.
enum MenuCommand : UINT {
  kMenuUndo = 1,
  kMenuCut,
  kMenuCopy,
  kMenuPaste,
  kMenuDelete,
  kMenuSelectAll,
};

} // namespace

void TextArea::ShowContextMenu(LPARAM at) {
  if (GetFocus() != FState.window) {
    SetFocus(FState.window);
  }
  const POINT point = ContextMenuPoint(at);
  const HMENU menu = CreateContextMenu();
  if (menu == nullptr) {
    return;
  }
  const HWND parent = GetParent(FState.window);
  SendMessageW(parent, kTextAreaMenuMessage, static_cast<WPARAM>(GetDlgCtrlID(FState.window)),
               reinterpret_cast<LPARAM>(menu));
  const auto command = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, 0, FState.window, nullptr));
  DestroyMenu(menu);
  if (command >= kTextAreaParentCommands) {
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(command, 0), reinterpret_cast<LPARAM>(FState.window));
    return;
  }
  RunMenuCommand(command);
}

// Where the mouse was, in screen coordinates; from the keyboard (-1, -1),
// below the caret.
POINT TextArea::ContextMenuPoint(LPARAM at) {
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (point.x == -1 && point.y == -1) {
    point = CaretPoint();
    point.y = std::clamp<LONG>(point.y, 0, ClientHeight()) + LineHeight();
    ClientToScreen(FState.window, &point);
  }
  return point;
}

HMENU TextArea::CreateContextMenu() const {
  const HMENU menu = CreatePopupMenu();
  if (menu == nullptr) {
    return nullptr;
  }
  const auto add = [&](UINT command, const wchar_t* text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, text);
  };
  add(kMenuUndo, L"&Undo", FState.editor.CanUndo());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kMenuCut, L"Cu&t", HasSelection());
  add(kMenuCopy, L"&Copy", HasSelection());
  add(kMenuPaste, L"&Paste", ClipboardHasText());
  add(kMenuDelete, L"&Delete", HasSelection());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kMenuSelectAll, L"Select &All", Length() > 0);
  return menu;
}

void TextArea::RunMenuCommand(UINT command) {
  switch (command) {
  case kMenuUndo:
    Undo();
    break;
  case kMenuCut:
    Cut();
    break;
  case kMenuCopy:
    Copy();
    break;
  case kMenuPaste:
    Paste();
    break;
  case kMenuDelete:
    Clear();
    break;
  case kMenuSelectAll:
    Select(0, Length());
    break;
  default:
    break;
  }
}

} // namespace bytesetasm::win32
