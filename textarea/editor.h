// A text area without its window: the text with its one step of undo, the
// rows it wraps into, the selection and the caret, the row in sight at the
// top, and the moves and edits of the keys and the mouse, as the EDIT
// control makes them. The window draws what this holds and turns messages
// into its calls. Positions are UTF-16 units of the text; x is in pixels
// from a row's left, as the font measure gives them.
#pragma once

#include "textarea/char_widths.h"
#include "textarea/font_measure.h"
#include "textarea/text_buffer.h"
#include "textarea/wrap_index.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace bytesetasm::textarea {

// What EM_SETLIMITTEXT 0 gives, as for the EDIT control.
inline constexpr std::size_t kNoTextLimit = 0x7FFFFFFE;

// A position on screen: where a row ends by wrapping, the same position is
// the end of that row and the start of the next.
struct Hit {
  std::size_t position = 0;
  bool atRowEnd = false; // at the end of a wrapped row, not at the next row's start
};

class Editor {
public:
  // Measures with `font`, which must outlive this (or the next SetFont).
  explicit Editor(FontMeasure& font);

  std::u16string_view Text() const { return FBuffer.Text(); }
  std::size_t Length() const { return FBuffer.Text().size(); }
  std::size_t Anchor() const { return FAnchor; }
  std::size_t Caret() const { return FCaret; }
  std::size_t SelectionStart() const { return std::min(FAnchor, FCaret); }
  std::size_t SelectionEnd() const { return std::max(FAnchor, FCaret); }
  bool HasSelection() const { return FAnchor != FCaret; }
  std::u16string_view Selected() const {
    return Text().substr(SelectionStart(), SelectionEnd() - SelectionStart());
  }
  const WrapIndex& Rows() const { return FRows; }
  CharWidths& Widths() { return FWidths; }

  // The layout: the font, the width rows wrap at (0 or less: no wrapping)
  // and how many rows are in sight. Each re-wraps as needed and keeps the
  // top row's first character in sight.
  void SetFont(FontMeasure& font);
  void SetLayout(int wrapWidth, std::size_t visibleRows);

  // Changes of the text. Each puts the caret after what went in and scrolls
  // it into sight; the text limit cuts what goes in, never inside a
  // surrogate pair. An undoable change joins the undo step when it goes on
  // with it (typing on, Backspace or Delete on).
  void Replace(std::size_t start, std::size_t end, std::u16string_view text, bool undoable);
  void ReplaceSelection(std::u16string_view text, bool undoable) {
    Replace(SelectionStart(), SelectionEnd(), text, undoable);
  }
  // The whole text, the caret at its start, the first row in sight, no undo.
  void SetText(std::u16string_view text);
  // A character typed (WM_CHAR): Enter as CR LF, Backspace, a tab or a
  // printable unit; other control characters type nothing.
  void Type(char16_t unit);
  // Delete: the selection, or the character after the caret.
  void DeleteForward();
  // Puts back what the undo step replaced and selects it; the step then
  // undoes the undo. False when there is nothing to undo.
  bool Undo();
  bool CanUndo() const { return FBuffer.CanUndo(); }
  void EmptyUndo() { FBuffer.EmptyUndo(); }
  std::size_t Limit() const { return FLimit; }
  void SetLimit(std::size_t limit) { FLimit = limit == 0 ? kNoTextLimit : limit; }

  // The selection from `anchor` to `caret` (each cut to the text's end).
  // `keepColumn`: Up and Down go on aiming at the column they aimed at.
  void Select(std::size_t anchor, std::size_t caret, bool atRowEnd = false,
              bool keepColumn = false);
  void MoveCaret(std::size_t position, bool extend, bool atRowEnd = false,
                 bool keepColumn = false) {
    Select(extend ? FAnchor : position, position, atRowEnd, keepColumn);
  }
  void SelectAll() { Select(0, Length()); }
  // Left or Right, by characters or by words; without `extend` or `byWord`
  // a selection is dropped at the side the move goes to.
  void MoveSideways(bool right, bool extend, bool byWord);
  // Up and Down: rows up (negative) or down, at the column aimed at.
  void MoveRows(long long rows, bool extend);
  // Page Up and Page Down: the text scrolls a page and the caret moves as
  // many rows.
  void MovePage(bool down, bool extend);
  // Home: the row's start, or the text's with Ctrl.
  void MoveHome(bool toTextStart, bool extend);
  // End: the row's end (on a wrapped row, at its end rather than at the
  // next row's start), or the text's with Ctrl.
  void MoveEnd(bool toTextEnd, bool extend);
  // A double click: the word there with its blanks (words.h).
  void SelectWord(std::size_t position);

  // The row the caret is drawn on.
  std::size_t CaretRow() const;
  // Pixels from `row`'s left to `position` (at most the row's end).
  int XOf(std::size_t row, std::size_t position);
  // The character boundary nearest to `x` on `row`.
  Hit PositionAt(std::size_t row, int x);
  // The same on the row `rowsFromTop` rows below the top row in sight
  // (negative above it), within the text's rows.
  Hit PositionAtRow(long long rowsFromTop, int x);
  // Pixels from the row's left where Up and Down aim.
  int CaretColumn() const { return FCaretColumn; }

  // The top row in sight, and scrolling: each gives true when the top row
  // changed.
  std::size_t Top() const { return FTop; }
  std::size_t VisibleRows() const { return FVisibleRows; }
  std::size_t MaxTop() const;
  bool ScrollTo(long long top);
  bool ScrollToCaret();

private:
  void Rewrap();
  void Changed(const TextChange& change);

  TextBuffer FBuffer;                // the text and its undo step
  CharWidths FWidths;                // the font's advances, measured once each
  WrapIndex FRows;                   // where each row starts
  int FWrapWidth = 0;                // the width rows wrap at; 0 or less: no wrapping
  std::size_t FVisibleRows = 1;      // whole rows in sight, at least 1
  std::size_t FTop = 0;              // the row at the top of the area
  std::size_t FAnchor = 0;           // the selection's fixed end
  std::size_t FCaret = 0;            // the selection's moving end, where the caret is
  bool FCaretAtRowEnd = false;       // where a row wraps at FCaret, the caret is at its end
  int FCaretColumn = 0;              // where Up and Down aim, in pixels from the row's left
  std::size_t FLimit = kNoTextLimit; // the most units the text takes (EM_SETLIMITTEXT)
};

} // namespace bytesetasm::textarea
