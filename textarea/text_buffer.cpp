/*
 * Normalizes line breaks and edits the text while keeping one undo step: a position, a count of
 * inserted units and the removed text. Replace lets Join extend that step or records a new one,
 * and only then changes the text. Undo swaps the two sides, so the same fields then describe the
 * reverse change.
 */
#include "textarea/text_buffer.h"

#include <utility>

namespace bytesetasm::textarea {

std::u16string WithCrLf(std::u16string_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') {
      result += text[i];
      continue;
    }
    // CR LF is one break, so its LF is skipped here; CR CR LF gives two breaks.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      ++i;
    }
    result += u"\r\n";
  }
  return result;
}

bool TextBuffer::Join(std::size_t start, std::size_t end, std::size_t inserted) {
  if (!FCanUndo) {
    return false;
  }
  if (start == end) {
    // Typing on after what the step typed.
    if (FUndoInserted == 0 || start != FUndoStart + FUndoInserted) {
      return false;
    }
    FUndoInserted += inserted;
    return true;
  }
  // Only a pure deletion can extend a step, and only one that has inserted nothing itself.
  if (inserted != 0 || FUndoInserted != 0 || FUndoRemoved.empty()) {
    return false;
  }
  const std::u16string_view deleted(FText.data() + start, end - start);
  if (end == FUndoStart) { // Backspace on
    // With "c" removed at 2, Backspace over "b" at [1, 2) leaves "bc" at 1.
    FUndoRemoved.insert(0, deleted);
    FUndoStart = start;
    return true;
  }
  if (start == FUndoStart) { // Delete on
    FUndoRemoved.append(deleted);
    return true;
  }
  return false;
}

TextChange TextBuffer::Replace(std::size_t start, std::size_t end, std::u16string_view text,
                               bool undoable) {
  if (!undoable) {
    EmptyUndo();
  } else if (!Join(start, end, text.size())) {
    FCanUndo = true;
    FUndoStart = start;
    FUndoInserted = text.size();
    // Must copy the old units before the replace below overwrites them.
    FUndoRemoved.assign(FText, start, end - start);
  }
  FText.replace(start, end - start, text);
  return {start, end - start, text.size()};
}

TextChange TextBuffer::Undo() {
  if (!FCanUndo) {
    return {};
  }
  std::u16string restored = std::exchange(FUndoRemoved, FText.substr(FUndoStart, FUndoInserted));
  FText.replace(FUndoStart, FUndoInserted, restored);
  const TextChange change{FUndoStart, FUndoInserted, restored.size()};
  FUndoInserted = restored.size();
  return change;
}

void TextBuffer::EmptyUndo() {
  FCanUndo = false;
  FUndoInserted = 0;
  FUndoRemoved.clear();
  FUndoRemoved.shrink_to_fit();
}

} // namespace bytesetasm::textarea
