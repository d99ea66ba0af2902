// Painting the text area: off screen, then copied at once; only the rows in
// sight, each at the widths its wrapping took, the selection on the
// highlight colour while the area has the focus.
#include "app/win32/text_area_state.h"

#include "textarea/characters.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::win32 {

void TextArea::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(FState.window, &paint);
  RECT client;
  GetClientRect(FState.window, &client);
  const int width = std::max<int>(1, client.right);
  const int height = std::max<int>(1, client.bottom);
  // Drawn off screen, then copied at once: no flicker.
  const HDC memory = CreateCompatibleDC(dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  const HGDIOBJ savedBitmap = SelectObject(memory, bitmap);
  FillRect(memory, &client, GetSysColorBrush(COLOR_WINDOW));
  const HGDIOBJ savedFont =
      SelectObject(memory, FState.font != nullptr ? static_cast<HGDIOBJ>(FState.font)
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
  EndPaint(FState.window, &paint);
}

// Only the rows in sight: from the top row, as many as fit in `height`.
void TextArea::PaintRows(HDC dc, int height) {
  const textarea::Editor& editor = FState.editor;
  // Without the focus the selection is not shown, as in the EDIT control.
  const std::size_t selectionStart = FState.focused ? editor.SelectionStart() : 0;
  const std::size_t selectionEnd = FState.focused ? editor.SelectionEnd() : 0;
  const int lineHeight = LineHeight();
  const std::size_t top = editor.Top();
  const std::size_t last =
      std::min(editor.Rows().RowCount(), top + static_cast<std::size_t>(height / lineHeight) + 1);
  for (std::size_t row = top; row < last; ++row) {
    PaintRow(dc, row, static_cast<int>(row - top) * lineHeight, selectionStart, selectionEnd);
  }
}

// One row at `y`: its characters at the widths the wrapping took, the
// selected ones on the highlight colour.
void TextArea::PaintRow(HDC dc, std::size_t row, int y, std::size_t selectionStart,
                        std::size_t selectionEnd) {
  const textarea::WrapIndex& rows = FState.editor.Rows();
  const std::size_t start = rows.RowStart(row);
  const std::size_t end = rows.RowEnd(FState.editor.Text(), row);
  const RowGlyphs glyphs = MeasureRow(start, end);
  // Before the selection, in it and after it.
  const std::size_t cuts[] = {start, std::clamp(selectionStart, start, end),
                              std::clamp(selectionEnd, start, end), end};
  int left = FState.margin;
  for (std::size_t part = 0; part < 3; ++part) {
    const std::size_t from = cuts[part] - start;
    const std::size_t to = cuts[part + 1] - start;
    if (from < to) {
      left = PaintRun(dc, glyphs, from, to, {left, y}, part == 1);
    }
  }
}

// The units from `start` to `end` as drawn (tabs as blanks to the next
// stop), each with its advance (a surrogate pair's on its high unit).
TextArea::RowGlyphs TextArea::MeasureRow(std::size_t start, std::size_t end) {
  const std::u16string_view text = FState.editor.Text();
  RowGlyphs glyphs{WideText(text.substr(start, end - start)), std::vector<int>(end - start)};
  int x = 0;
  for (std::size_t i = start; i < end; ++i) {
    glyphs.advances[i - start] = FState.editor.Widths().Advance(text, i, x);
    x += glyphs.advances[i - start];
    if (glyphs.units[i - start] == L'\t') {
      glyphs.units[i - start] = L' ';
    }
  }
  return glyphs;
}

// The glyphs from `from` to `to` with their left top at `at`; gives their
// right edge. Characters of one unit go out together, each at its advance;
// a surrogate pair goes out alone at its own place, since GDI's advances
// are by unit and a pair, drawn as one glyph (often from another font),
// would take its neighbours' places.
int TextArea::PaintRun(HDC dc, const RowGlyphs& glyphs, std::size_t from, std::size_t to, POINT at,
                       bool selected) const {
  int right = at.x;
  for (std::size_t i = from; i < to; ++i) {
    right += glyphs.advances[i];
  }
  if (selected) {
    const RECT highlight{at.x, at.y, right, at.y + LineHeight()};
    FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  int x = at.x;
  std::size_t runStart = from;
  int runX = x;
  const auto flush = [&](std::size_t runEnd) {
    if (runStart < runEnd) {
      ExtTextOutW(dc, runX, at.y, 0, nullptr, glyphs.units.data() + runStart,
                  static_cast<UINT>(runEnd - runStart), glyphs.advances.data() + runStart);
    }
  };
  for (std::size_t i = from; i < to; ++i) {
    const bool pair = i + 1 < to && textarea::IsHighSurrogate(glyphs.units[i]) &&
                      textarea::IsLowSurrogate(glyphs.units[i + 1]);
    if (pair) {
      flush(i);
      ExtTextOutW(dc, x, at.y, 0, nullptr, glyphs.units.data() + i, 2, nullptr);
      x += glyphs.advances[i] + glyphs.advances[i + 1];
      runStart = i + 2;
      runX = x;
      ++i;
      continue;
    }
    x += glyphs.advances[i];
  }
  flush(to);
  return right;
}

} // namespace bytesetasm::win32
