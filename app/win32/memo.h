// The two text areas: the program's own text area (text_area.h) with a
// sunken edge, a vertical scroll bar, lines wrapped at the right edge, Enter
// inserting a line break, Tab moving on, Ctrl+A selecting all, and no limit
// on the text's length. Their texts are UTF-8 with CR LF line breaks, as the
// form commands take and give them; pasted text has its line breaks (CR, LF
// or CR LF) made CR LF.
#pragma once

#include "app/win32/text_buffer.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace bytesetasm::win32 {

HWND CreateMemo(HWND parent, int id);

// The text area's own handling of a key going down in it, by the keyboard's
// state: the caret keys (Shift extending the selection), Delete, Ctrl+A
// selecting all, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z and Shift+Insert,
// Shift+Delete, Ctrl+Insert. False for any other key.
bool HandleMemoKey(HWND memo, WPARAM key);

std::string MemoText(HWND memo);

// Replaces the whole text and puts the caret in front of it; the editor's
// undo history starts afresh.
void SetMemoText(HWND memo, std::string_view text);

// Like SetMemoText, as a step the editor can undo, so Ctrl+Z brings back the
// text it replaced.
void ReplaceMemoText(HWND memo, std::string_view text);

// Selects from byte `anchor` to byte `caret` of the area's UTF-8 text (MemoText),
// the caret at `caret`, and scrolls the caret into view.
void SelectMemoText(HWND memo, std::size_t anchor, std::size_t caret);

} // namespace bytesetasm::win32
