// The application's title, which every message box carries as its caption:
// the program file's name without its directory, cut at its first full stop,
// with its first character unchanged and all further characters in lower case
// ("/x/BytesetAsm.exe" gives "Bytesetasm"). Free of any GUI toolkit.
#pragma once

#include <string>
#include <string_view>

namespace bytesetasm {

// programPath is UTF-8; both "/" and "\" end a directory, as on Windows.
// Letters beyond ASCII are lowered too ("MYÄÇTool.exe" gives "Myäçtool"), by
// LowerCase.
std::string ApplicationTitle(std::string_view programPath);

} // namespace bytesetasm
