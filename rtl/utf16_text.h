// The program's texts are UTF-8 (the form commands', the command line's);
// Windows' W functions take UTF-16. Invalid sequences become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace bytesetasm {

std::wstring Utf16(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

} // namespace bytesetasm
