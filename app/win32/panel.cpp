#include "app/win32/panel.h"

#include "app/win32/text_area.h"

#include "rtl/exception.h"

namespace bytesetasm::win32 {

namespace {

constexpr wchar_t kPanelClass[] = L"TscPanel";

LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_COMMAND:
  case kTextAreaMenuMessage:
    // The buttons' clicks and the text areas' menus are the window's.
    return SendMessageW(GetParent(panel), message, wParam, lParam);
  default:
    return DefWindowProcW(panel, message, wParam, lParam);
  }
}

void RegisterPanelClass(HINSTANCE module) {
  WNDCLASSEXW windowClass{};
  // Registering the same class name twice for a module fails, so later panels stop here.
  if (GetClassInfoExW(module, kPanelClass, &windowClass)) {
    return;
  }
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = PanelProc;
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour brush belongs to Windows and must not be deleted.
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kPanelClass;
  if (RegisterClassExW(&windowClass) == 0) {
    throw Exception("Cannot register the panel window class");
  }
}

} // namespace

HWND CreatePanel(HWND parent) {
  const auto module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  RegisterPanelClass(module);
  // The panel starts with no size and shows nothing until it is placed. WS_EX_CONTROLPARENT makes
  // the dialog keys look for tab stops inside it, and WS_CLIPCHILDREN keeps its background from
  // being painted over its controls.
  const HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"",
                                     WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                                     0, 0, 0, parent, nullptr, module, nullptr);
  if (panel == nullptr) {
    throw Exception("Cannot create a panel");
  }
  return panel;
}

} // namespace bytesetasm::win32
