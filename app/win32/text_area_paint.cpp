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

// One row at `y`: its characters at the widths the wrapping took, the
// selected ones on the highlight colour.
void TextArea::PaintRow(HDC dc, std::size_t row, int y, std::size_t selectionStart,
                        std::size_t selectionEnd) {
  const std::size_t start = FRows.RowStart(row);
  const std::size_t end = FRows.RowEnd(Text(), row);
  const RowGlyphs glyphs = MeasureRow(start, end);
  // Before the selection, in it and after it.
  const std::size_t cuts[] = {start, std::clamp(selectionStart, start, end),
                              std::clamp(selectionEnd, start, end), end};
  int left = FMargin;
  for (std::size_t part = 0; part < 3; ++part) {
    const std::size_t from = cuts[part] - start;
    const std::size_t to = cuts[part + 1] - start;
    if (from < to) {
      left = PaintRun(dc, glyphs, from, to, {left, y}, part == 1);
    }
  }
}

// The units from `start` to `end` as drawn (tabs as blanks to the next
// stop), each with its advance.
TextArea::RowGlyphs TextArea::MeasureRow(std::size_t start, std::size_t end) const {
  const std::wstring_view text = Text();
  RowGlyphs glyphs{std::wstring(text.substr(start, end - start)), std::vector<int>(end - start)};
  int x = 0;
  for (std::size_t i = start; i < end; ++i) {
    glyphs.advances[i - start] = FWidths->Advance(text, i, x);
    x += glyphs.advances[i - start];
    if (glyphs.units[i - start] == L'\t') {
      glyphs.units[i - start] = L' ';
    }
  }
  return glyphs;
}

// The glyphs from `from` to `to` with their left top at `at`; gives their
// right edge.
int TextArea::PaintRun(HDC dc, const RowGlyphs& glyphs, std::size_t from, std::size_t to, POINT at,
                       bool selected) const {
  int right = at.x;
  for (std::size_t i = from; i < to; ++i) {
    right += glyphs.advances[i];
  }
  if (selected) {
    const RECT highlight{at.x, at.y, right, at.y + FWidths->LineHeight()};
    FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  ExtTextOutW(dc, at.x, at.y, 0, nullptr, glyphs.units.data() + from, static_cast<UINT>(to - from),
              glyphs.advances.data() + from);
  return right;
}

} // namespace bytesetasm::win32
