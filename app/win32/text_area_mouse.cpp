// Mouse selection in the text area: a click places the caret (Shift+click
// extends the selection), a drag selects, and a drag beyond the top or
// bottom edge scrolls the text. The double click's word: text_area_words.cpp.
#include "app/win32/text_area_state.h"

namespace bytesetasm::win32 {

namespace {

// While a drag selects beyond the top or bottom edge, the text scrolls a
// row this often.
constexpr UINT_PTR kDragScrollTimer = 1;
constexpr UINT kDragScrollMilliseconds = 50;

} // namespace

void TextArea::OnButtonDown(POINT point, bool extend) {
  SetFocus(FWindow);
  const Hit hit = PositionAtPoint(point);
  MoveCaret(hit.position, extend, hit.atRowEnd);
  ScrollToCaret();
  SetCapture(FWindow);
  FDragging = true;
}

void TextArea::OnMouseMove(POINT point) {
  if (FDragging) {
    DragTo(point);
  }
}

// Letting go ends the capture, and so the drag (WM_CAPTURECHANGED).
void TextArea::OnButtonUp() {
  if (FDragging) {
    ReleaseCapture();
  }
}

void TextArea::OnDragTimer(UINT_PTR timer) {
  if (timer != kDragScrollTimer || !FDragging) {
    return;
  }
  POINT point;
  GetCursorPos(&point);
  ScreenToClient(FWindow, &point);
  ScrollTo(static_cast<long long>(FTop) + (point.y < 0 ? -1 : 1));
  DragTo(point);
}

void TextArea::DragTo(POINT point) {
  const bool outside = point.y < 0 || point.y >= ClientHeight();
  if (outside && !FDragTimer) {
    FDragTimer = SetTimer(FWindow, kDragScrollTimer, kDragScrollMilliseconds, nullptr) != 0;
  } else if (!outside && FDragTimer) {
    KillTimer(FWindow, kDragScrollTimer);
    FDragTimer = false;
  }
  const Hit hit = PositionAtPoint(point);
  MoveCaret(hit.position, true, hit.atRowEnd);
}

void TextArea::StopDrag() {
  FDragging = false;
  if (FDragTimer) {
    KillTimer(FWindow, kDragScrollTimer);
    FDragTimer = false;
  }
}

} // namespace bytesetasm::win32
