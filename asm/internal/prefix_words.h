// The words written in front of a mnemonic, matched in lower case: prefix
// words (lock, rep), prefix bytes as words of their own (ds, data16) and
// the pseudo-prefixes in braces ({vex3}, {disp32}).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace bytesetasm::assembler {

// PrefixBits of a prefix word ("lock", "repz"); 0 for other words.
std::uint16_t PrefixWordBits(std::string_view lowerName);

// The byte of a prefix written as a word of its own that no operand implies:
// a segment (ds jz), the address or operand size (addr16, a16, data16, o16).
std::optional<std::uint8_t> RawPrefixByte(std::string_view lowerName);

// EncodingChoiceBits of a pseudo-prefix's word ("vex3" of {vex3}); 0 for
// other words.
std::uint8_t EncodingChoiceBits(std::string_view lowerName);

} // namespace bytesetasm::assembler
