// The text area's selection and caret: selecting, moving by characters and
// rows, the row the caret is on, where a position is on screen and which
// position a point hits, and the system caret placed there.
#include "app/win32/text_area_state.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace bytesetasm::win32 {

// Turns requests to move into a pair of text positions, FAnchor and FCaret, and converts between
// positions, rows and pixels. Moves by row or key and clicks end in Select, which cuts both to the
// text's length. Where a row wraps, one position is both that row's end and the next row's start,
// so FCaretAtRowEnd tells which is meant and CaretRow resolves it. The system caret then follows
// through UpdateCaret.
void TextArea::Select(std::size_t anchor, std::size_t caret, bool atRowEnd, bool keepX) {
  FAnchor = std::min(anchor, Length());
  FCaret = std::min(caret, Length());
  FCaretAtRowEnd = atRowEnd;
  // Moves by rows keep the old aim, so passing through a short row does not lose the column.
  if (!keepX) {
    FCaretX = XOf(CaretRow(), FCaret);
  }
  UpdateCaret();
  Invalidate();
}

void TextArea::MoveRows(long long rows, bool extend) {
  const long long last = static_cast<long long>(FRows.RowCount()) - 1;
  const long long row = std::clamp(static_cast<long long>(CaretRow()) + rows, 0LL, last);
  const Hit hit = PositionAt(static_cast<std::size_t>(row), FCaretX);
  MoveCaret(hit.position, extend, hit.atRowEnd, true);
}

std::size_t TextArea::CaretRow() const {
  const std::size_t row = FRows.RowOf(FCaret);
  // Only a wrapped row shares its end with the next row's start; after a real line break the flag
  // changes nothing.
  if (FCaretAtRowEnd && row > 0 && FRows.RowStart(row) == FCaret &&
      FRows.IsWrapped(Text(), row - 1)) {
    return row - 1;
  }
  return row;
}

int TextArea::XOf(std::size_t row, std::size_t position) {
  const std::size_t end = std::min(position, FRows.RowEnd(Text(), row));
  int x = 0;
  for (std::size_t i = FRows.RowStart(row); i < end; ++i) {
    // Advance takes the x reached so far because a tab's width depends on where it starts.
    x += FWidths->Advance(Text(), i, x);
  }
  return x;
}

long long TextArea::YOf(std::size_t row) const {
  return (static_cast<long long>(row) - static_cast<long long>(FTop)) * FWidths->LineHeight();
}

TextArea::Hit TextArea::PositionAt(std::size_t row, int x) {
  const std::size_t end = FRows.RowEnd(Text(), row);
  int left = 0;
  for (std::size_t i = FRows.RowStart(row); i < end; i = Next(i)) {
    const int advance = FWidths->Advance(Text(), i, left);
    // The nearer edge wins: a character 10 wide at 20 is hit before for x up to 24, and passed
    // from 25.
    if (x < left + advance / 2) {
      return {i, false};
    }
    left += advance;
  }
  return {end, FRows.IsWrapped(Text(), row)};
}

// With rows 16 high, y from -1 to -16 is one row above the top and -17 is two; plain division
// would give row 0 for -1.
TextArea::Hit TextArea::PositionAtPoint(POINT point) {
  const int height = FWidths->LineHeight();
  // Rows above the top are negative: round down.
  const long long offset = point.y >= 0 ? point.y / height : -((height - 1 - point.y) / height);
  const long long last = static_cast<long long>(FRows.RowCount()) - 1;
  const long long row = std::clamp(static_cast<long long>(FTop) + offset, 0LL, last);
  return PositionAt(static_cast<std::size_t>(row), point.x - FMargin);
}

std::size_t TextArea::Next(std::size_t position) const {
  const std::wstring_view text = Text();
  if (position >= text.size()) {
    return text.size();
  }
  // A CR LF or a surrogate pair is one step, so the caret never stops inside it; Previous mirrors
  // this.
  const bool pair = position + 1 < text.size() &&
                    ((text[position] == L'\r' && text[position + 1] == L'\n') ||
                     (IS_HIGH_SURROGATE(text[position]) && IS_LOW_SURROGATE(text[position + 1])));
  return position + (pair ? 2 : 1);
}

std::size_t TextArea::Previous(std::size_t position) const {
  const std::wstring_view text = Text();
  if (position == 0) {
    return 0;
  }
  const bool pair =
      position >= 2 &&
      ((text[position - 2] == L'\r' && text[position - 1] == L'\n') ||
       (IS_HIGH_SURROGATE(text[position - 2]) && IS_LOW_SURROGATE(text[position - 1])));
  return position - (pair ? 2 : 1);
}

void TextArea::UpdateCaret() {
  // The system caret exists per message queue, not per window, so it is left alone without the
  // focus.
  if (!FFocused) {
    return;
  }
  const std::size_t row = CaretRow();
  // A caret out of sight stays just outside the area.
  const long long y = std::clamp<long long>(YOf(row), -FWidths->LineHeight(), ClientHeight());
  SetCaretPos(FMargin + XOf(row, FCaret), static_cast<int>(y));
}

// The system's caret, as high as a row: it blinks without the program.
void TextArea::CreateSystemCaret() {
  // Stays 1 if the system setting cannot be read.
  DWORD caretWidth = 1;
  SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &caretWidth, 0);
  CreateCaret(FWindow, nullptr, static_cast<int>(caretWidth), FWidths->LineHeight());
  UpdateCaret();
  ShowCaret(FWindow);
}

} // namespace bytesetasm::win32
