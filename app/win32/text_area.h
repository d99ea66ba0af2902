// The program's own multi-line text area, one for each of the form's two
// areas. Its window class is "TcxMemo", the kind of control the form
// describes; the window draws a text area core (textarea/editor.h) in place
// of the EDIT control, whose wrapping of a long line costs time that grows
// with the square of the line's length (minutes for a literal of 1 MiB of
// code under Wine). Lines wrap at the right edge over cached character
// widths, and a paint draws only the rows in sight. It takes the EDIT
// messages the program and its tests use (WM_GETTEXT, WM_SETTEXT, EM_SETSEL,
// EM_GETSEL, EM_REPLACESEL, EM_SCROLLCARET, EM_UNDO, EM_CANUNDO,
// EM_EMPTYUNDOBUFFER, EM_POSFROMCHAR, EM_GETFIRSTVISIBLELINE,
// EM_GETLINECOUNT, EM_LINEINDEX, EM_LINEFROMCHAR, EM_SETLIMITTEXT,
// EM_GETLIMITTEXT, WM_COPY, WM_CUT, WM_PASTE, WM_CLEAR, WM_UNDO, WM_SETFONT,
// WM_GETFONT) with the EDIT control's meaning, keeps the EDIT control's one
// step of undo, hides the selection without the focus, and has the system
// caret (with the input method's composition window at it), a vertical
// scroll bar, the mouse wheel, mouse selection and the EDIT control's
// context menu, to which the parent may add items.
//
// The form's areas: a sunken edge, a vertical scroll bar, Enter inserting a
// line break, Tab moving on, no limit on the text's length. Their texts are
// UTF-8 with CR LF line breaks, as the form commands take and give them;
// pasted text has its line breaks (CR, LF or CR LF) made CR LF.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace bytesetasm::win32 {

// Before its context menu shows, the area sends its parent
// kTextAreaMenuMessage (wParam: the area's control id, lParam: the HMENU),
// and the parent may append items of its own with command ids from
// kTextAreaParentCommands on; the one chosen reaches the parent as
// WM_COMMAND (LOWORD(wParam): its id, lParam: the area). Panels pass both on
// to the window.
inline constexpr UINT kTextAreaMenuMessage = WM_APP + 1;
inline constexpr UINT kTextAreaParentCommands = 0x1000;

// An empty text area child of `parent`, as the form has them.
HWND CreateTextArea(HWND parent, int id);

// The text area's handling of a key going down in it, by the keyboard's
// state: the caret keys (Shift extending the selection), Delete, Ctrl+A
// selecting all, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z and Shift+Insert,
// Shift+Delete, Ctrl+Insert. False for any other key.
bool HandleTextAreaKey(HWND area, WPARAM key);

std::string TextAreaText(HWND area);

// Replaces the whole text and puts the caret in front of it; the area's
// undo step is forgotten.
void SetTextAreaText(HWND area, std::string_view text);

// Like SetTextAreaText, as a step the area can undo, so Ctrl+Z brings back
// the text it replaced.
void ReplaceTextAreaText(HWND area, std::string_view text);

// Selects from byte `anchor` to byte `caret` of the area's UTF-8 text
// (TextAreaText), the caret at `caret`, and scrolls the caret into view.
void SelectTextAreaText(HWND area, std::size_t anchor, std::size_t caret);

} // namespace bytesetasm::win32
