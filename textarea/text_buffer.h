// A text area's text, UTF-16, with the one step of undo the EDIT control
// keeps: the last change, which undoing swaps with what it replaced (so a
// second undo redoes it). Characters typed one after another, and deletions
// next to each other, join one step.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bytesetasm::textarea {

// `text` with every CR LF, lone CR and lone LF made CR LF: the areas hold
// CR LF only.
std::u16string WithCrLf(std::u16string_view text);

// Units [start, start + removed) were replaced by `inserted` units.
struct TextChange {
  std::size_t start = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;
};

class TextBuffer {
public:
  const std::u16string& Text() const { return FText; }

  // Replaces units [start, end) by `text`. An undoable change joins the undo
  // step when it continues it; any other forgets the step.
  TextChange Replace(std::size_t start, std::size_t end, std::u16string_view text, bool undoable);

  bool CanUndo() const { return FCanUndo; }

  // Puts back what the undo step replaced; the step then undoes the undo.
  TextChange Undo();

  void EmptyUndo();

private:
  // Continues the step with units [start, end) replaced by `inserted` units;
  // false when the change is not next to the step.
  bool Join(std::size_t start, std::size_t end, std::size_t inserted);

  std::u16string FText;
  bool FCanUndo = false;
  // The step: units [FUndoStart, FUndoStart + FUndoInserted) replaced FUndoRemoved.
  std::size_t FUndoStart = 0;
  std::size_t FUndoInserted = 0;
  std::u16string FUndoRemoved;
};

} // namespace bytesetasm::textarea
