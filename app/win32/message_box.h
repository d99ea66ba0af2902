// The application's message boxes on Windows: what a box shows, and the one
// function that shows it. The application shows every box through a
// MessageBoxPresenter, so a test can record the boxes instead of blocking on
// them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace bytesetasm::win32 {

struct MessageBoxRequest {
  std::wstring caption;
  std::wstring text;
  UINT icon = 0; // MB_ICONERROR, MB_ICONWARNING or 0 for none
};

// Shows the box modally for `owner` (which may be null) and returns when the
// user dismisses it.
using MessageBoxPresenter = std::function<void(HWND owner, const MessageBoxRequest& request)>;

// The real presenter: MessageBoxW with one OK button, centred in the work area
// of the monitor that shows `owner` (the primary monitor without an owner).
// Escape and closing the box dismiss it as well.
void ShowMessageBox(HWND owner, const MessageBoxRequest& request);

} // namespace bytesetasm::win32
