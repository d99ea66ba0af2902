// The text area's window: its class and creation, the message dispatch,
// and what the font, the size and the focus change. What the area is and
// which messages it takes: text_area.h; its state: text_area_state.h.
#include "app/win32/text_area.h"

#include "app/win32/application.h"
#include "app/win32/text_area_state.h"
#include "rtl/exception.h"

#include <windowsx.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <utility>

namespace bytesetasm::win32 {

namespace {

constexpr wchar_t kTextAreaClass[] = L"TcxMemo";

// Coordinates are signed: with the mouse captured, a point left of or above the area is negative,
// and -5 must not be read as 65531.
POINT PointOf(LPARAM lParam) {
  return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

} // namespace

LRESULT TextArea::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_CREATE:
    OnCreate(*reinterpret_cast<const CREATESTRUCTW*>(lParam));
    return 0;
  case WM_GETDLGCODE:
    return DialogCode(reinterpret_cast<const MSG*>(lParam));
  case WM_SETFONT:
    SetFont(reinterpret_cast<HFONT>(wParam));
    return 0;
  case WM_GETFONT:
    return reinterpret_cast<LRESULT>(FState.font);
  case WM_SIZE:
    OnSize();
    return 0;
  case WM_ERASEBKGND:
    return 1;
  case WM_PAINT:
    Paint();
    return 0;
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    OnFocus(message == WM_SETFOCUS);
    return 0;
  case WM_KEYDOWN:
    if (HandleKey(wParam)) {
      return 0;
    }
    break;
  case WM_CHAR:
    OnChar(static_cast<wchar_t>(wParam));
    return 0;
  case WM_IME_STARTCOMPOSITION:
    // The input method's window opens at the caret, in the area's font.
    SetCompositionFont();
    PlaceComposition(CaretPoint());
    break;
  case WM_LBUTTONDOWN:
    OnButtonDown(PointOf(lParam), (wParam & MK_SHIFT) != 0);
    return 0;
  case WM_LBUTTONDBLCLK:
    OnDoubleClick(PointOf(lParam));
    return 0;
  case WM_MOUSEMOVE:
    OnMouseMove(PointOf(lParam));
    return 0;
  case WM_LBUTTONUP:
    OnButtonUp();
    return 0;
  case WM_CAPTURECHANGED:
    StopDrag();
    return 0;
  case WM_TIMER:
    OnDragTimer(wParam);
    return 0;
  case WM_VSCROLL:
    OnVScroll(wParam);
    return 0;
  case WM_MOUSEWHEEL:
    OnWheel(wParam);
    return 0;
  case WM_CONTEXTMENU:
    ShowContextMenu(lParam);
    return 0;
  default:
    if (const auto answer = AnswerEditMessage(message, wParam, lParam)) {
      return *answer;
    }
    break;
  }
  return DefWindowProcW(FState.window, message, wParam, lParam);
}

void TextArea::OnCreate(const CREATESTRUCTW& create) {
  Layout();
  if (create.lpszName != nullptr && !IS_INTRESOURCE(create.lpszName)) {
    SetText(create.lpszName);
  }
}

LRESULT TextArea::DialogCode(const MSG* key) {
  // Characters and arrows are the area's; so is Enter, which breaks the
  // line. Tab and Escape stay the dialog keys: Tab moves on, and moving in
  // selects nothing (no DLGC_HASSETSEL).
  LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS;
  // The key is null when the question is about the area in general. Without this claim on Enter,
  // IsDialogMessageW would treat it as the dialog's default-button key.
  if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) {
    code |= DLGC_WANTMESSAGE;
  }
  return code;
}

void TextArea::OnSize() {
  Layout();
  Refresh();
}

void TextArea::OnFocus(bool focused) {
  FState.focused = focused;
  if (focused) {
    CreateSystemCaret();
    SetCompositionFont();
  } else {
    DestroyCaret();
  }
  // The selection shows only with the focus.
  Invalidate();
}

void TextArea::SetFont(HFONT font) {
  auto measure = std::make_unique<GdiFontMeasure>(font);
  FState.editor.SetFont(*measure);
  FState.measure = std::move(measure);
  FState.font = font;
  FState.margin = std::max(1, FState.measure->AverageWidth() / 2);
  Layout();
  if (FState.focused) {
    CreateSystemCaret();
    SetCompositionFont();
  }
  Refresh();
}

int TextArea::ClientWidth() const {
  RECT client;
  GetClientRect(FState.window, &client);
  return client.right;
}

int TextArea::ClientHeight() const {
  RECT client;
  GetClientRect(FState.window, &client);
  return client.bottom;
}

void TextArea::Layout() {
  // A window not yet placed (0 wide) does not wrap, rather than giving a row
  // to every character.
  const int wrapWidth = std::max(0, ClientWidth() - 2 * FState.margin);
  FState.editor.SetLayout(wrapWidth, static_cast<std::size_t>(ClientHeight() / LineHeight()));
}

void TextArea::Refresh() {
  UpdateScrollBar();
  UpdateCaret();
  Invalidate();
}

namespace {

// Ties a TextArea to its window's life: it is made at WM_NCCREATE, its pointer is kept in the
// window's extra bytes, and it is deleted at WM_NCDESTROY, the last message. Messages outside that
// span find a null pointer and get the default handling.
LRESULT CALLBACK TextAreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* area = reinterpret_cast<TextArea*>(GetWindowLongPtrW(window, 0));
  // An exception must not unwind through Windows' own frames.
  try {
    if (message == WM_NCCREATE) {
      auto created = std::make_unique<TextArea>(window);
      SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(created.release()));
      return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
      // The pointer is cleared first, so that a message arriving during or after the deletion
      // cannot reach the dead object.
      SetWindowLongPtrW(window, 0, 0);
      delete area;
      return DefWindowProcW(window, message, wParam, lParam);
    }
    if (area == nullptr) {
      return DefWindowProcW(window, message, wParam, lParam);
    }
    return area->Handle(message, wParam, lParam);
  } catch (const std::exception& error) {
    // FALSE makes CreateWindowExW return null, which CreateTextArea reports by an exception of its
    // own; a box here would report the failure twice.
    if (message == WM_NCCREATE) {
      return FALSE;
    }
    TApplication::Instance().ShowException(error, window);
    return 0;
  }
}

void RegisterTextAreaClass(HINSTANCE module) {
  WNDCLASSEXW windowClass{};
  if (GetClassInfoExW(module, kTextAreaClass, &windowClass)) {
    return;
  }
  windowClass.cbSize = sizeof windowClass;
  // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and a double click would not
  // select a word.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = TextAreaProc;
  // Windows sets the extra bytes to zero, so the pointer reads as null until WM_NCCREATE stores
  // it.
  windowClass.cbWndExtra = sizeof(TextArea*);
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  windowClass.lpszClassName = kTextAreaClass;
  if (RegisterClassExW(&windowClass) == 0) {
    throw Exception("Cannot register the text area window class");
  }
}

} // namespace

HWND CreateTextArea(HWND parent, int id) {
  const auto module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  RegisterTextAreaClass(module);
  // The ES_ bits say what the area is (multi-line, Enter breaks the line)
  // to whoever asks; they change nothing.
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                      ES_AUTOVSCROLL | ES_WANTRETURN;
  const HWND area =
      CreateWindowExW(WS_EX_CLIENTEDGE, kTextAreaClass, L"", style, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
  if (area == nullptr) {
    throw Exception("Cannot create a text area");
  }
  return area;
}

bool HandleTextAreaKey(HWND area, WPARAM key) {
  // The extra bytes hold a TextArea pointer only in windows of this class, so `area` must come
  // from CreateTextArea.
  auto* state = reinterpret_cast<TextArea*>(GetWindowLongPtrW(area, 0));
  return state != nullptr && state->HandleKey(key);
}

} // namespace bytesetasm::win32
