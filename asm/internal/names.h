// Names the parser knows: registers, size words, prefix words; all matched
// without regard to letter case.
#pragma once

#include "asm/internal/instruction.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace bytesetasm::assembler {

// Copies `word` in lower case into `buffer` (truncated to its size).
std::string_view ToLower(std::string_view word, char (&buffer)[32]);

// A register by its name in lower case ("eax", "xmm3", "k1", "st0"); NONE
// when there is no such register. "st(i)" is the parser's business.
ZydisRegister FindRegister(std::string_view lowerName);

// The register's width in bits in 32-bit mode.
unsigned RegisterBits(ZydisRegister reg);

bool IsSegmentRegister(ZydisRegister reg);

// xmm, ymm or zmm.
bool IsVectorRegister(ZydisRegister reg);

// Bytes of a size word ("dword" -> 4); nothing for other words.
std::optional<std::uint16_t> SizeWordBytes(std::string_view lowerName);

// PrefixBits of a prefix word ("lock", "repz"); 0 for other words.
std::uint16_t PrefixWordBits(std::string_view lowerName);

// The byte of a prefix written as a word of its own that no operand implies:
// a segment (ds jz), the address or operand size (addr16, a16, data16, o16).
std::optional<std::uint8_t> RawPrefixByte(std::string_view lowerName);

// EncodingChoiceBits of a pseudo-prefix's word ("vex3" of {vex3}); 0 for
// other words.
std::uint8_t EncodingChoiceBits(std::string_view lowerName);

} // namespace bytesetasm::assembler
