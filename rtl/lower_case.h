// Lower case of letters beyond ASCII, without a locale or a GUI toolkit:
// Unicode's simple lowercase mapping for ASCII, Latin-1, Latin Extended-A
// and -B, Greek and Cyrillic (U+0000..U+052F). Characters outside those
// blocks, and characters that are not capital letters, stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace bytesetasm {

char32_t LowerCase(char32_t c);

// The UTF-8 text with each character lowered by LowerCase; bytes that do not
// form a UTF-8 character are kept as they are.
std::string LowerCaseUtf8(std::string_view text);

} // namespace bytesetasm
