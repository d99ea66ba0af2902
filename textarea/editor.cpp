/*
 * Keeps the text, its wrapped rows, the selection and the scroll position in step. Edits run
 * through Replace, which changes the buffer, places the caret and hands the change to Changed to
 * re-wrap and scroll; Undo ends in Changed too, while SetText resets everything itself. Moves work
 * out a target position from the rows or the text and set the caret there. A position where a
 * wrapped row ends is also the next row's start, so FCaretAtRowEnd tells which row the caret is
 * on.
 */
#include "textarea/editor.h"

#include "textarea/characters.h"
#include "textarea/words.h"

namespace bytesetasm::textarea {

Editor::Editor(FontMeasure& font) : FWidths(font) {
  // Even an empty text wraps to one row starting at 0, which the row look-ups and clamps below
  // rely on.
  Rewrap();
}

void Editor::Rewrap() {
  FRows.Rebuild(Text(), FWidths, FWrapWidth);
}

void Editor::SetFont(FontMeasure& font) {
  const std::size_t topPosition = FRows.RowStart(FTop);
  FWidths = CharWidths(font);
  Rewrap();
  FTop = std::min(FRows.RowOf(topPosition), MaxTop());
  FCaretColumn = XOf(CaretRow(), FCaret);
}

void Editor::SetLayout(int wrapWidth, std::size_t visibleRows) {
  FVisibleRows = std::max<std::size_t>(1, visibleRows);
  if (wrapWidth != FWrapWidth) {
    // Row numbers change with the width, so the top row is remembered by its first position, read
    // before the re-wrap. Top row 3 of "nop ebx" lines starts at 27; at two rows a line that
    // becomes row 6.
    const std::size_t topPosition = FRows.RowStart(FTop);
    FWrapWidth = wrapWidth;
    Rewrap();
    FTop = FRows.RowOf(topPosition);
  }
  FTop = std::min(FTop, MaxTop());
}

void Editor::Replace(std::size_t start, std::size_t end, std::u16string_view text, bool undoable) {
  end = std::min(end, Length());
  start = std::min(start, end);
  // The inner min gives 0 instead of wrapping around when the text is already over the limit. With
  // limit 7 and "abc", 4 units fit; if the fourth is a high surrogate it goes too, leaving 3.
  const std::size_t room = FLimit - std::min(FLimit, Length() - (end - start));
  if (text.size() > room) {
    text = text.substr(0, room);
    if (!text.empty() && IsHighSurrogate(text.back())) {
      text.remove_suffix(1);
    }
  }
  const TextChange change = FBuffer.Replace(start, end, text, undoable);
  FAnchor = FCaret = start + text.size();
  FCaretAtRowEnd = false;
  Changed(change);
}

// Callers set the caret first, since the column and the scrolling follow it. The rows are updated
// before anything that reads them.
void Editor::Changed(const TextChange& change) {
  FRows.Update(Text(), FWidths, change.start, change.removed, change.inserted);
  FTop = std::min(FTop, MaxTop());
  FCaretColumn = XOf(CaretRow(), FCaret);
  ScrollToCaret();
}

void Editor::SetText(std::u16string_view text) {
  // Goes straight to the buffer, so FLimit does not cut this text.
  FBuffer.Replace(0, Length(), text, false);
  FAnchor = FCaret = 0;
  FCaretAtRowEnd = false;
  FTop = 0;
  FCaretColumn = 0;
  Rewrap();
}

void Editor::Type(char16_t unit) {
  if (unit == u'\r' || unit == u'\n') {
    ReplaceSelection(u"\r\n", true);
  } else if (unit == u'\b') {
    if (HasSelection()) {
      ReplaceSelection({}, true);
    } else if (FCaret > 0) {
      Replace(PreviousCharacter(Text(), FCaret), FCaret, {}, true);
    }
  } else if (unit == u'\t' || (unit >= u' ' && unit != 0x7F)) {
    ReplaceSelection(std::u16string_view(&unit, 1), true);
  }
}

void Editor::DeleteForward() {
  if (HasSelection()) {
    ReplaceSelection({}, true);
  } else if (FCaret < Length()) {
    Replace(FCaret, NextCharacter(Text(), FCaret), {}, true);
  }
}

bool Editor::Undo() {
  if (!FBuffer.CanUndo()) {
    return false;
  }
  const TextChange change = FBuffer.Undo();
  // What came back is selected, as in the EDIT control.
  FAnchor = change.start;
  FCaret = change.start + change.inserted;
  FCaretAtRowEnd = false;
  Changed(change);
  return true;
}

void Editor::Select(std::size_t anchor, std::size_t caret, bool atRowEnd, bool keepColumn) {
  FAnchor = std::min(anchor, Length());
  FCaret = std::min(caret, Length());
  FCaretAtRowEnd = atRowEnd;
  // Computed after FCaretAtRowEnd is set, because CaretRow depends on it. Row moves keep the old
  // column, so passing a short row does not lose it.
  if (!keepColumn) {
    FCaretColumn = XOf(CaretRow(), FCaret);
  }
}

void Editor::MoveSideways(bool right, bool extend, bool byWord) {
  if (HasSelection() && !extend && !byWord) {
    MoveCaret(right ? SelectionEnd() : SelectionStart(), false);
  } else if (right) {
    MoveCaret(byWord ? NextWordStart(Text(), FCaret) : NextCharacter(Text(), FCaret), extend);
  } else {
    MoveCaret(byWord ? PreviousWordStart(Text(), FCaret) : PreviousCharacter(Text(), FCaret),
              extend);
  }
}

void Editor::MoveRows(long long rows, bool extend) {
  const long long last = static_cast<long long>(FRows.RowCount()) - 1;
  // Signed arithmetic lets a move above row 0 go negative and be clamped.
  const long long row = std::clamp(static_cast<long long>(CaretRow()) + rows, 0LL, last);
  const Hit hit = PositionAt(static_cast<std::size_t>(row), FCaretColumn);
  MoveCaret(hit.position, extend, hit.atRowEnd, true);
}

void Editor::MovePage(bool down, bool extend) {
  const auto page = static_cast<long long>(FVisibleRows);
  const long long rows = down ? page : -page;
  ScrollTo(static_cast<long long>(FTop) + rows);
  MoveRows(rows, extend);
}

void Editor::MoveHome(bool toTextStart, bool extend) {
  MoveCaret(toTextStart ? 0 : FRows.RowStart(CaretRow()), extend);
}

void Editor::MoveEnd(bool toTextEnd, bool extend) {
  if (toTextEnd) {
    MoveCaret(Length(), extend);
  } else {
    const std::size_t row = CaretRow();
    // Without the flag, End on a wrapped row would put the caret at the start of the next one.
    MoveCaret(FRows.RowEnd(Text(), row), extend, FRows.IsWrapped(Text(), row));
  }
}

void Editor::SelectWord(std::size_t position) {
  const Range word = WordAt(Text(), position);
  Select(word.start, word.end);
}

std::size_t Editor::CaretRow() const {
  const std::size_t row = FRows.RowOf(FCaret);
  // The flag counts only where the row before really wraps into this position. With rows starting
  // at 0 and 6, caret 6 is on row 0 with the flag and on row 1 without.
  if (FCaretAtRowEnd && row > 0 && FRows.RowStart(row) == FCaret &&
      FRows.IsWrapped(Text(), row - 1)) {
    return row - 1;
  }
  return row;
}

int Editor::XOf(std::size_t row, std::size_t position) {
  const std::size_t end = std::min(position, FRows.RowEnd(Text(), row));
  int x = 0;
  for (std::size_t i = FRows.RowStart(row); i < end; ++i) {
    x += FWidths.Advance(Text(), i, x);
  }
  return x;
}

Hit Editor::PositionAt(std::size_t row, int x) {
  const std::size_t end = FRows.RowEnd(Text(), row);
  int left = 0;
  for (std::size_t i = FRows.RowStart(row); i < end; i = NextCharacter(Text(), i)) {
    const int advance = FWidths.Advance(Text(), i, left);
    // The left half of a character gives its start, the right half its end: for one spanning 10 to
    // 20, x 14 stays before it and 15 goes past.
    if (x < left + advance / 2) {
      return {i, false};
    }
    left += advance;
  }
  return {end, FRows.IsWrapped(Text(), row)};
}

Hit Editor::PositionAtRow(long long rowsFromTop, int x) {
  const long long last = static_cast<long long>(FRows.RowCount()) - 1;
  const long long row = std::clamp(static_cast<long long>(FTop) + rowsFromTop, 0LL, last);
  return PositionAt(static_cast<std::size_t>(row), x);
}

std::size_t Editor::MaxTop() const {
  return FRows.RowCount() > FVisibleRows ? FRows.RowCount() - FVisibleRows : 0;
}

bool Editor::ScrollTo(long long top) {
  const auto clamped =
      static_cast<std::size_t>(std::clamp(top, 0LL, static_cast<long long>(MaxTop())));
  if (clamped == FTop) {
    return false;
  }
  FTop = clamped;
  return true;
}

bool Editor::ScrollToCaret() {
  const std::size_t row = CaretRow();
  if (row < FTop) {
    return ScrollTo(static_cast<long long>(row));
  }
  if (row >= FTop + FVisibleRows) {
    // Scrolls just enough to make the caret's row the bottom one: row 17 with 5 in sight gives top
    // 13.
    return ScrollTo(static_cast<long long>(row - FVisibleRows + 1));
  }
  return false;
}

} // namespace bytesetasm::textarea
