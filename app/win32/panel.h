// The window's three panels on Windows: borderless child windows in the
// button-face colour that hold controls, pass their controls' notifications
// on to the window, and let Tab move into and out of them.
#pragma once

#include <windows.h>

namespace bytesetasm::win32 {

HWND CreatePanel(HWND parent);

} // namespace bytesetasm::win32
