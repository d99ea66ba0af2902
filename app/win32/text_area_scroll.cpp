// The text area's scrolling: the top row in sight, keeping the caret in
// sight, the vertical scroll bar and the mouse wheel.
#include "app/win32/text_area_state.h"

#include <algorithm>
#include <cstddef>

namespace bytesetasm::win32 {

// Keeps FTop, the first row shown, in range and the scroll bar and caret in step with it. The bar,
// the wheel and the caret's moves work out a wanted top row, which may lie out of range, and hand
// it to ScrollTo to clamp and apply.
void TextArea::ScrollToCaret() {
  const std::size_t row = CaretRow();
  const std::size_t visible = VisibleRows();
  if (row < FTop) {
    ScrollTo(static_cast<long long>(row));
  } else if (row >= FTop + visible) {
    // Scrolls just enough to make the caret's row the last whole one: row 25 with 10 visible gives
    // top 16.
    ScrollTo(static_cast<long long>(row - visible + 1));
  }
}

std::size_t TextArea::MaxTop() const {
  const std::size_t visible = VisibleRows();
  return FRows.RowCount() > visible ? FRows.RowCount() - visible : 0;
}

void TextArea::ScrollTo(long long top) {
  const auto clamped =
      static_cast<std::size_t>(std::clamp(top, 0LL, static_cast<long long>(MaxTop())));
  // Nothing is refreshed when the top stays, so a caller that changed the rows must update the bar
  // itself, as Changed does.
  if (clamped == FTop) {
    return;
  }
  FTop = clamped;
  UpdateScrollBar();
  // Must follow the new FTop, from which YOf counts.
  UpdateCaret();
  Invalidate();
}

void TextArea::UpdateScrollBar() {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // A bar with nothing to scroll is disabled, not hidden, so the client width stays the same.
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  // The last row, inclusive: 100 rows with 30 visible give 99, and the thumb stops at 99 - 30 + 1
  // = 70, the same as MaxTop.
  info.nMax = static_cast<int>(std::min<std::size_t>(FRows.RowCount() - 1, 0x7FFFFFFF));
  info.nPage = static_cast<UINT>(VisibleRows());
  info.nPos = static_cast<int>(FTop);
  SetScrollInfo(FWindow, SB_VERT, &info, TRUE);
}

void TextArea::OnVScroll(WPARAM request) {
  const auto top = static_cast<long long>(FTop);
  const auto page = static_cast<long long>(VisibleRows());
  switch (LOWORD(request)) {
  case SB_LINEUP:
    ScrollTo(top - 1);
    break;
  case SB_LINEDOWN:
    ScrollTo(top + 1);
    break;
  case SB_PAGEUP:
    ScrollTo(top - page);
    break;
  case SB_PAGEDOWN:
    ScrollTo(top + page);
    break;
  case SB_TOP:
    ScrollTo(0);
    break;
  case SB_BOTTOM:
    ScrollTo(static_cast<long long>(MaxTop()));
    break;
  case SB_THUMBTRACK:
  case SB_THUMBPOSITION:
    ScrollTo(ThumbPosition());
    break;
  default:
    break;
  }
}

// The 32-bit position of the dragged thumb: the message's is 16 bits.
long long TextArea::ThumbPosition() const {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  GetScrollInfo(FWindow, SB_VERT, &info);
  return info.nTrackPos;
}

void TextArea::OnWheel(WPARAM wParam) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const auto step = lines == WHEEL_PAGESCROLL ? static_cast<long long>(VisibleRows())
                                              : static_cast<long long>(lines);
  // Fine wheels send parts of a notch, so the rest is kept: three deltas of 40 make one notch of
  // 120, and -150 gives one notch down with -30 left.
  FWheel += GET_WHEEL_DELTA_WPARAM(wParam);
  const int notches = FWheel / WHEEL_DELTA;
  FWheel %= WHEEL_DELTA;
  // A positive delta is a turn away from the user, towards the text's start, hence the minus.
  ScrollTo(static_cast<long long>(FTop) - notches * step);
}

} // namespace bytesetasm::win32
