// Numbers as people write them in Intel syntax: decimal, 0x1F, 1Fh, $1F,
// 0b101, 0o777, with '_' between digits (1_000). A leading 0 is decimal, as
// NASM reads it (the parser warns: GNU as reads octal). NASM's 101b is not one: in GNU as,
// 1b is a label behind the line.
#pragma once

#include <cstdint>
#include <string_view>

namespace bytesetasm::assembler {

// False when `text` is not such a number or is wider than 64 bits
// (`overflow` tells which).
bool ReadIntelNumber(std::string_view text, std::uint64_t& value, bool& overflow);

} // namespace bytesetasm::assembler
