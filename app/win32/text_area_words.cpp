// Words in the text area: the stops of Ctrl+Left and Ctrl+Right, and the
// word a double click selects. Words are split at blanks and line breaks.
#include "app/win32/text_area_state.h"

#include <cstddef>
#include <string_view>

namespace bytesetasm::win32 {

namespace {

bool IsBlank(wchar_t unit) {
  return unit == L' ' || unit == L'\t';
}

bool IsBreak(wchar_t unit) {
  return unit == L'\r' || unit == L'\n';
}

} // namespace
// Ctrl+Right: over the word and the blanks after it; a line break is a stop
// of its own.
std::size_t TextArea::NextWord(std::size_t position) const {
  const std::wstring_view text = Text();
  if (position >= text.size() || IsBreak(text[position])) {
    return Next(position);
  }
  while (position < text.size() && !IsBlank(text[position]) && !IsBreak(text[position])) {
    ++position;
  }
  while (position < text.size() && IsBlank(text[position])) {
    ++position;
  }
  return position;
}

// Ctrl+Left: back over blanks, then to the start of the word before them.
std::size_t TextArea::PreviousWord(std::size_t position) const {
  const std::wstring_view text = Text();
  if (position == 0 || IsBreak(text[position - 1])) {
    return Previous(position);
  }
  while (position > 0 && IsBlank(text[position - 1])) {
    --position;
  }
  while (position > 0 && !IsBlank(text[position - 1]) && !IsBreak(text[position - 1])) {
    --position;
  }
  return position;
}

// A double click selects the word (or the run of blanks) it hits.
void TextArea::SelectWord(std::size_t position) {
  const std::wstring_view text = Text();
  if (position == text.size() || (position < text.size() && IsBreak(text[position]))) {
    if (position == 0 || IsBreak(text[position - 1])) {
      Select(position, position);
      return;
    }
    --position;
  }
  const bool blank = IsBlank(text[position]);
  const auto same = [&](wchar_t unit) { return !IsBreak(unit) && IsBlank(unit) == blank; };
  std::size_t start = position;
  std::size_t end = position;
  while (start > 0 && same(text[start - 1])) {
    --start;
  }
  while (end < text.size() && same(text[end])) {
    ++end;
  }
  Select(start, end);
}

} // namespace bytesetasm::win32
