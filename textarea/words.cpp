/*
 * Finds word boundaries by scanning from a position over runs of word units and blanks, where a
 * word unit is whatever is neither blank nor line break. Both skips stop at the text's ends, and
 * no run crosses a line break. The functions differ in the order and direction of their skips.
 */
#include "textarea/words.h"

#include "textarea/characters.h"

#include <algorithm>

namespace bytesetasm::textarea {

namespace {

bool IsWordUnit(char16_t unit) {
  return !IsBlank(unit) && !IsLineBreak(unit);
}

std::size_t SkipForward(std::u16string_view text, std::size_t position, bool (*within)(char16_t)) {
  while (position < text.size() && within(text[position])) {
    ++position;
  }
  return position;
}

std::size_t SkipBack(std::u16string_view text, std::size_t position, bool (*within)(char16_t)) {
  while (position > 0 && within(text[position - 1])) {
    --position;
  }
  return position;
}

bool IsBlankUnit(char16_t unit) {
  return IsBlank(unit);
}

} // namespace

std::size_t NextWordStart(std::u16string_view text, std::size_t position) {
  if (position >= text.size() || IsLineBreak(text[position])) {
    return NextCharacter(text, position);
  }
  // In "ab  cd", 0 goes to 2, then 4; from a blank the inner skip moves nothing.
  return SkipForward(text, SkipForward(text, position, IsWordUnit), IsBlankUnit);
}

std::size_t PreviousWordStart(std::u16string_view text, std::size_t position) {
  if (position == 0 || IsLineBreak(text[position - 1])) {
    return PreviousCharacter(text, position);
  }
  return SkipBack(text, SkipBack(text, position, IsBlankUnit), IsWordUnit);
}

Range WordAt(std::u16string_view text, std::size_t position) {
  position = std::min(position, text.size());
  if (position == text.size() || IsLineBreak(text[position])) {
    if (position == 0 || IsLineBreak(text[position - 1])) {
      return {position, position};
    }
    // At a line's end, step onto its last unit so the scans below find that word.
    --position;
  }
  // The word's start: back over the blanks the position may be on, then
  // over the word before them.
  const std::size_t blanksStart = SkipBack(text, position + 1, IsBlankUnit);
  // In "ab  cd", position 3 gives blanksStart 2 and start 0, and the end is 4.
  const std::size_t start = SkipBack(text, blanksStart, IsWordUnit);
  const std::size_t end = SkipForward(text, SkipForward(text, position, IsWordUnit), IsBlankUnit);
  return {start, end};
}

} // namespace bytesetasm::textarea
