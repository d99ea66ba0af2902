// The clipboard's text (CF_UNICODETEXT) for the text areas.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace bytesetasm::win32 {

// The clipboard's text, when it has any and can be opened.
std::optional<std::wstring> ClipboardText(HWND owner);

bool ClipboardHasText();

// Puts `text` on the clipboard in place of what it held; false when the
// clipboard cannot be opened or the memory cannot be had.
bool PutClipboardText(HWND owner, std::wstring_view text);

} // namespace bytesetasm::win32
