// The two text areas on Windows: multi-line EDIT controls with a vertical
// scroll bar, lines wrapped at the right edge, Enter inserting a line break
// and no limit on the text's length. Their texts are UTF-8 with CR LF line
// breaks, as the form commands take and give them.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace bytesetasm::win32 {

HWND CreateMemo(HWND parent, int id);

std::string MemoText(HWND memo);

// Replaces the whole text and puts the caret in front of it; the editor's
// undo history starts afresh.
void SetMemoText(HWND memo, std::string_view text);

// Like SetMemoText, as a step the editor can undo, so Ctrl+Z brings back the
// text it replaced.
void ReplaceMemoText(HWND memo, std::string_view text);

} // namespace bytesetasm::win32
