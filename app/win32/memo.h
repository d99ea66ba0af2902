// The two text areas on Windows: multi-line EDIT controls with a vertical
// scroll bar, lines wrapped at the right edge, Enter inserting a line break,
// Ctrl+A selecting all, and no limit on the text's length. Their texts are UTF-8 with CR LF line
// breaks, as the form commands take and give them; pasted text has its line breaks (CR, LF or CR
// LF) made CR LF.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bytesetasm::win32 {

HWND CreateMemo(HWND parent, int id);

// The text area's own handling of a key going down in it, by the keyboard's
// state: Ctrl+A selects all (the EDIT control of Windows does not), Ctrl+V and
// Shift+Insert paste with CR LF line breaks. False for any other key, which the
// control handles.
bool HandleMemoKey(HWND memo, WPARAM key);

// `text` with every CR LF, lone CR and lone LF made CR LF.
std::wstring WithCrLf(std::wstring_view text);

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
