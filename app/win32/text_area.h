// The program's own multi-line text area (window class "TcxMemo"), in place
// of the EDIT control, whose wrapping of a long line costs time that grows
// with the square of the line's length (minutes for a literal of 1 MiB of
// code under Wine). It draws its text itself: lines wrap at the right edge
// over cached character widths (wrap_index.h), and a paint draws only the
// rows in sight. It takes the EDIT messages the program and its tests use
// (WM_GETTEXT, WM_SETTEXT, EM_SETSEL, EM_GETSEL, EM_REPLACESEL,
// EM_SCROLLCARET, EM_UNDO, EM_CANUNDO, EM_EMPTYUNDOBUFFER, EM_POSFROMCHAR,
// EM_GETFIRSTVISIBLELINE, EM_GETLINECOUNT, EM_LINEINDEX, EM_LINEFROMCHAR,
// EM_SETLIMITTEXT, EM_GETLIMITTEXT, WM_COPY, WM_CUT, WM_PASTE, WM_CLEAR,
// WM_UNDO, WM_SETFONT, WM_GETFONT) with the EDIT control's meaning, keeps
// the EDIT control's one step of undo, hides the selection without the
// focus, and has the system caret, a vertical scroll bar, the mouse wheel,
// mouse selection and the EDIT control's context menu, to which the parent
// may add items.
#pragma once

#include <windows.h>

namespace bytesetasm::win32 {

// Before its context menu shows, the area sends its parent
// kTextAreaMenuMessage (wParam: the area's control id, lParam: the HMENU),
// and the parent may append items of its own with command ids from
// kTextAreaParentCommands on; the one chosen reaches the parent as
// WM_COMMAND (LOWORD(wParam): its id, lParam: the area). Panels pass both on
// to the window.
inline constexpr UINT kTextAreaMenuMessage = WM_APP + 1;
inline constexpr UINT kTextAreaParentCommands = 0x1000;

// A text area child of `parent`, empty, no text limit. The ES_ bits of
// `style` are kept for what they tell (multi-line, Enter breaks the line)
// and change nothing.
HWND CreateTextArea(HWND parent, int id, DWORD style, DWORD exStyle);

// The text area's handling of a key going down in it, by the keyboard's
// state: moving the caret (Shift extends the selection), Delete, the
// clipboard keys, Ctrl+A, Ctrl+Z. False for any other key.
bool HandleTextAreaKey(HWND area, WPARAM key);

} // namespace bytesetasm::win32
