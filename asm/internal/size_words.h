// The size words of memory operands and immediates (byte, dword, xmmword,
// NASM's oword and yword, ...), matched in lower case.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace bytesetasm::assembler {

// Bytes of a size word ("dword" -> 4); nothing for other words.
std::optional<std::uint16_t> SizeWordBytes(std::string_view lowerName);

} // namespace bytesetasm::assembler
