// Turns one encoding into another of the same instruction, as the
// pseudo-prefixes {vex3}, {disp8}, {disp32}, {load}, {store} and GNU as' ".s"
// suffix ask, and as Capstone 4 needs where it misreads a compressed EVEX
// displacement.
#pragma once

#include "asm/internal/byte_string.h"

#include <cstdint>
#include <span>

namespace bytesetasm::assembler {

// `encoded` with the EncodingChoiceBits `choices` applied where they apply
// (a choice that does not apply to the encoding leaves it as it is). False
// when nothing changed.
bool ApplyEncodingChoices(std::span<const std::uint8_t> encoded, std::uint8_t choices,
                          ByteString& out);

} // namespace bytesetasm::assembler
