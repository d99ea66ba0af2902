// Words in a text area, as the EDIT control finds them: a word runs to the
// next blank or line break, and takes the blanks after it along. Ctrl+Right
// and Ctrl+Left stop at words' starts and at line breaks; a double click
// selects a word with its blanks (`232, ` in `{ 85, 232, 1 }`).
#pragma once

#include <cstddef>
#include <string_view>

namespace bytesetasm::textarea {

// Ctrl+Right: over the word and the blanks after it; a line break is a stop
// of its own.
std::size_t NextWordStart(std::u16string_view text, std::size_t position);

// Ctrl+Left: back over blanks, then to the start of the word before them.
std::size_t PreviousWordStart(std::u16string_view text, std::size_t position);

struct Range {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const Range&) const = default;
};

// What a double click at `position` selects: the word there with the
// blanks after it. On those blanks it is the same word; on blanks that
// start a line, the blanks alone. At a line's end it is the word before;
// on an empty line nothing (the position itself).
Range WordAt(std::u16string_view text, std::size_t position);

} // namespace bytesetasm::textarea
