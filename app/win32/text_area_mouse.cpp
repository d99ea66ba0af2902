// Mouse selection in the text area: a click places the caret (Shift+click
// extends the selection), a drag selects, and a drag beyond the top or
// bottom edge scrolls the text, a double click selects a word with its
// blanks (textarea/words.h).
#include "app/win32/text_area_state.h"

namespace bytesetasm::win32 {

namespace {

// While a drag selects beyond the top or bottom edge, the text scrolls a
// row this often.
constexpr UINT_PTR kDragScrollTimer = 1;
constexpr UINT kDragScrollMilliseconds = 50;

} // namespace

void TextArea::OnButtonDown(POINT point, bool extend) {
  SetFocus(FState.window);
  const textarea::Hit hit = PositionAtPoint(point);
  FState.editor.MoveCaret(hit.position, extend, hit.atRowEnd);
  FState.editor.ScrollToCaret();
  Refresh();
  SetCapture(FState.window);
  FState.dragging = true;
}

void TextArea::OnDoubleClick(POINT point) {
  FState.editor.SelectWord(PositionAtPoint(point).position);
  Refresh();
}

void TextArea::OnMouseMove(POINT point) {
  if (FState.dragging) {
    DragTo(point);
  }
}

// Letting go ends the capture, and so the drag (WM_CAPTURECHANGED).
void TextArea::OnButtonUp() {
  if (FState.dragging) {
    ReleaseCapture();
  }
}

void TextArea::OnDragTimer(UINT_PTR timer) {
  if (timer != kDragScrollTimer || !FState.dragging) {
    return;
  }
  POINT point;
  GetCursorPos(&point);
  ScreenToClient(FState.window, &point);
  FState.editor.ScrollTo(static_cast<long long>(FState.editor.Top()) + (point.y < 0 ? -1 : 1));
  DragTo(point);
}

void TextArea::DragTo(POINT point) {
  const bool outside = point.y < 0 || point.y >= ClientHeight();
  if (outside && !FState.dragTimer) {
    FState.dragTimer =
        SetTimer(FState.window, kDragScrollTimer, kDragScrollMilliseconds, nullptr) != 0;
  } else if (!outside && FState.dragTimer) {
    KillTimer(FState.window, kDragScrollTimer);
    FState.dragTimer = false;
  }
  const textarea::Hit hit = PositionAtPoint(point);
  FState.editor.MoveCaret(hit.position, true, hit.atRowEnd);
  Refresh();
}

void TextArea::StopDrag() {
  FState.dragging = false;
  if (FState.dragTimer) {
    KillTimer(FState.window, kDragScrollTimer);
    FState.dragTimer = false;
  }
}

} // namespace bytesetasm::win32
