// The text area's scrolling: the vertical scroll bar and the mouse wheel
// move the top row in sight (the core's, textarea/editor.h).
#include "app/win32/text_area_state.h"

#include <algorithm>
#include <cstddef>

namespace bytesetasm::win32 {

void TextArea::ScrollTo(long long top) {
  if (FState.editor.ScrollTo(top)) {
    Refresh();
  }
}

void TextArea::UpdateScrollBar() {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax =
      static_cast<int>(std::min<std::size_t>(FState.editor.Rows().RowCount() - 1, 0x7FFFFFFF));
  info.nPage = static_cast<UINT>(FState.editor.VisibleRows());
  info.nPos = static_cast<int>(FState.editor.Top());
  SetScrollInfo(FState.window, SB_VERT, &info, TRUE);
}

void TextArea::OnVScroll(WPARAM request) {
  const auto top = static_cast<long long>(FState.editor.Top());
  const auto page = static_cast<long long>(FState.editor.VisibleRows());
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
    ScrollTo(static_cast<long long>(FState.editor.MaxTop()));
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
  GetScrollInfo(FState.window, SB_VERT, &info);
  return info.nTrackPos;
}

void TextArea::OnWheel(WPARAM wParam) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const auto step = lines == WHEEL_PAGESCROLL ? static_cast<long long>(FState.editor.VisibleRows())
                                              : static_cast<long long>(lines);
  FState.wheel += GET_WHEEL_DELTA_WPARAM(wParam);
  const int notches = FState.wheel / WHEEL_DELTA;
  FState.wheel %= WHEEL_DELTA;
  ScrollTo(static_cast<long long>(FState.editor.Top()) - notches * step);
}

} // namespace bytesetasm::win32
