#include "app/win32/message_box.h"

namespace bytesetasm::win32 {

namespace {

// MessageBoxW places the box itself; the only moment to move it before it is
// seen is its activation, which a CBT hook on this thread observes.
struct CentringHook {
  HHOOK hook = nullptr;
  HWND owner = nullptr;
};

thread_local CentringHook tCentring;

void CentreInWorkArea(HWND box, HWND owner) {
  const HMONITOR monitor = MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  RECT frame;
  if (!GetMonitorInfoW(monitor, &info) || !GetWindowRect(box, &frame)) {
    return;
  }
  const RECT& work = info.rcWork;
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = work.left + (work.right - work.left - width) / 2;
  const int top = work.top + (work.bottom - work.top - height) / 2;
  SetWindowPos(box, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK CentreOnActivation(int code, WPARAM wParam, LPARAM lParam) {
  const HHOOK hook = tCentring.hook;
  if (code == HCBT_ACTIVATE) {
    // The first window activated is the box; later ones are not ours to move.
    UnhookWindowsHookEx(hook);
    tCentring.hook = nullptr;
    CentreInWorkArea(reinterpret_cast<HWND>(wParam), tCentring.owner);
    return 0;
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

} // namespace

void ShowMessageBox(HWND owner, const MessageBoxRequest& request) {
  tCentring.owner = owner;
  tCentring.hook = SetWindowsHookExW(WH_CBT, CentreOnActivation, nullptr, GetCurrentThreadId());
  MessageBoxW(owner, request.text.c_str(), request.caption.c_str(),
              MB_OK | request.icon | MB_DEFBUTTON1);
  if (tCentring.hook != nullptr) {
    UnhookWindowsHookEx(tCentring.hook);
    tCentring.hook = nullptr;
  }
}

} // namespace bytesetasm::win32
