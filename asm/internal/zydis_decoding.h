// Zydis' decoding of one instruction in 32-bit code, with its operands: the
// assembler reads bytes with Zydis where it needs the instruction's fields
// (the memory size it really reads, where a displacement stands, which
// instruction Capstone's text cannot name). Capstone, which the listing
// uses, reads bytes for the check (listing_decoder.h).
#pragma once

#include <Zydis/Zydis.h>

#include <cstdint>
#include <optional>
#include <span>

namespace bytesetasm::assembler {

struct ZydisDecoding {
  ZydisDecodedInstruction insn;
  ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
};

// The instruction at the start of `bytes`; nothing when they do not start
// with one. `insn.length` tells whether it took all of them.
std::optional<ZydisDecoding> DecodeWithZydis(std::span<const std::uint8_t> bytes);

} // namespace bytesetasm::assembler
