// Writes bytes as the byte-set literal the reader reads (byte_set_reader.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace bytesetasm {

// "{ 85, 139, 236 }": decimal values, ", " between them; "{ }" when empty.
std::string FormatByteSet(std::span<const std::uint8_t> bytes);

} // namespace bytesetasm
