// Painting the text area: off screen, then copied at once; only the rows in
// sight, each at the widths its wrapping took, the selection on the
// highlight colour while the area has the focus.
#include "app/win32/text_area_state.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::win32 {

void TextArea::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(FWindow, &paint);
  RECT client;
  GetClientRect(FWindow, &client);
  const int width = std::max<int>(1, client.right);
  const int height = std::max<int>(1, client.bottom);
  // Drawn off screen, then copied at once: no flicker.
  const HDC memory = CreateCompatibleDC(dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  const HGDIOBJ savedBitmap = SelectObject(memory, bitmap);
  FillRect(memory, &client, GetSysColorBrush(COLOR_WINDOW));
  const HGDIOBJ savedFont = SelectObject(memory, FFont != nullptr ? static_cast<HGDIOBJ>(FFont)
                                                                  : GetStockObject(SYSTEM_FONT));
  SetBkMode(memory, TRANSPARENT);
  PaintRows(memory, height);
  BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
         paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left, paint.rcPaint.top,
         SRCCOPY);
  SelectObject(memory, savedFont);
  SelectObject(memory, savedBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(FWindow, &paint);
}

// Only the rows in sight: from the top row, as many as fit in `height`.
void TextArea::PaintRows(HDC dc, int height) {
  // Without the focus the selection is not shown, as in the EDIT control.
  const std::size_t selectionStart = FFocused ? SelectionStart() : 0;
  const std::size_t selectionEnd = FFocused ? SelectionEnd() : 0;
  const int lineHeight = FWidths->LineHeight();
  const std::size_t last =
      std::min(FRows.RowCount(), FTop + static_cast<std::size_t>(height / lineHeight) + 1);
  for (std::size_t row = FTop; row < last; ++row) {
    PaintRow(dc, row, static_cast<int>(row - FTop) * lineHeight, selectionStart, selectionEnd);
  }
}

// One row at `y`: its characters at the widths the wrapping took (tabs as
// blanks to the next stop), the selected ones on the highlight colour.
void TextArea::PaintRow(HDC dc, std::size_t row, int y, std::size_t selectionStart,
                        std::size_t selectionEnd) {
  const std::wstring_view text = Text();
  const std::size_t start = FRows.RowStart(row);
  const std::size_t end = FRows.RowEnd(text, row);
  std::wstring glyphs(text.substr(start, end - start));
  std::vector<int> advances(glyphs.size());
  int x = 0;
  for (std::size_t i = start; i < end; ++i) {
    advances[i - start] = FWidths->Advance(text, i, x);
    x += advances[i - start];
    if (glyphs[i - start] == L'\t') {
      glyphs[i - start] = L' ';
    }
  }
  const std::size_t cuts[] = {start, std::clamp(selectionStart, start, end),
                              std::clamp(selectionEnd, start, end), end};
  int left = FMargin;
  for (std::size_t part = 0; part < 3; ++part) {
    const std::size_t from = cuts[part] - start;
    const std::size_t to = cuts[part + 1] - start;
    if (from >= to) {
      continue;
    }
    int right = left;
    for (std::size_t i = from; i < to; ++i) {
      right += advances[i];
    }
    const bool selected = part == 1;
    if (selected) {
      const RECT highlight{left, y, right, y + FWidths->LineHeight()};
      FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ExtTextOutW(dc, left, y, 0, nullptr, glyphs.data() + from, static_cast<UINT>(to - from),
                advances.data() + from);
    left = right;
  }
}

} // namespace bytesetasm::win32
