// UTF-8 validation for text that comes from outside (standard input, files).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace bytesetasm {

// The offset of the first byte that does not start a well-formed UTF-8
// sequence (overlong forms, surrogates and code points above U+10FFFF are
// ill-formed), or nothing when all of the text is well-formed.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text);

} // namespace bytesetasm
