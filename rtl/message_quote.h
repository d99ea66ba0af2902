// The user's text as a message quotes it: whole when it is short, otherwise
// its first kQuoteLimit characters (code points of UTF-8) followed by "…".
// A message that quotes a 200 MB item or line would otherwise freeze a box
// that lays it out and flood a terminal; the cut never splits a character.
// Control characters are shown as escapes (\0, \t, \n, \r, \x1b, \x7f, and
// \u0085 for those of U+0080 to U+009F), each counting as one character: raw,
// a NUL ends the text of a Windows box, an escape sequence drives the
// terminal, and a tab or line break cannot be told from blanks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bytesetasm {

inline constexpr std::size_t kQuoteLimit = 200;

std::string MessageQuote(std::string_view text);

} // namespace bytesetasm
