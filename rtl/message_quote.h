// The user's text as a message quotes it: whole when it is short, otherwise
// its first kQuoteLimit characters (code points of UTF-8) followed by "…".
// A message that quotes a 200 MB item or line would otherwise freeze a box
// that lays it out and flood a terminal; the cut never splits a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bytesetasm {

inline constexpr std::size_t kQuoteLimit = 200;

std::string MessageQuote(std::string_view text);

} // namespace bytesetasm
