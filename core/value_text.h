// The part of a byte-set literal that lists the values: the text without
// white space (blank, tab, CR, LF) at both ends, then without one leading "{"
// and one trailing "}", then without white space at both ends again.
// "{ 85, 139, 236 }\r\n" gives "85, 139, 236"; so do "{85, 139, 236}" and
// "\r\n{ 85, 139, 236 }\r\n\r\n".
#pragma once

#include <string_view>

namespace bytesetasm {

std::string_view ValueText(std::string_view input);

} // namespace bytesetasm
