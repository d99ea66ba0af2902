// UTF-8 rules for text that comes from outside (standard input, files, the
// window's areas): validation, and the byte order mark.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace bytesetasm {

// The offset of the first byte that does not start a well-formed UTF-8
// sequence (overlong forms, surrogates and code points above U+10FFFF are
// ill-formed), or nothing when all of the text is well-formed.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text);

// The text without the byte order mark (EF BB BF) that some editors write at
// its start; the command-line tool and the window both read text through
// this. A mark anywhere else stays.
std::string_view WithoutByteOrderMark(std::string_view text);

} // namespace bytesetasm
