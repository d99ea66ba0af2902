// The characters of a text area's UTF-16 text: a surrogate pair and a CR LF
// are one character each, which the caret steps over, Backspace and Delete
// remove and wrapping never splits; blanks and line breaks split words.
#pragma once

#include <cstddef>
#include <string_view>

namespace bytesetasm::textarea {

constexpr bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr bool IsBlank(char16_t unit) {
  return unit == u' ' || unit == u'\t';
}

constexpr bool IsLineBreak(char16_t unit) {
  return unit == u'\r' || unit == u'\n';
}

// True when units `i` and `i + 1` are one character: a surrogate pair or CR LF.
bool IsPairAt(std::u16string_view text, std::size_t i);

// The position after the character at `position` (the end stays the end).
std::size_t NextCharacter(std::u16string_view text, std::size_t position);

// The position before the character that ends at `position` (0 stays 0).
std::size_t PreviousCharacter(std::u16string_view text, std::size_t position);

} // namespace bytesetasm::textarea
