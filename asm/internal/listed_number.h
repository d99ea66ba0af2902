// Numbers as the listing spells them (Capstone's spelling): 0 to 9 in
// decimal, others in lower-case hexadecimal after 0x without leading zeros.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bytesetasm::assembler {

// `value` as the listing writes it.
std::string ListedNumber(std::uint64_t value);

// Reads a listed number, and leniently any decimal or 0x lower-case
// hexadecimal of at most 16 digits (a numeric target as written in a line).
bool ReadListedNumber(std::string_view text, std::uint64_t& value);

// `text`, with a minus in front or not, is spelled exactly as the listing
// spells its number (0x0a, 10 and 0xA are not).
bool IsListedSpelling(std::string_view text);

} // namespace bytesetasm::assembler
