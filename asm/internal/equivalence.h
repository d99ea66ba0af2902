// When a decoded instruction says what a hand-written one says, although the
// texts differ: letter case, spacing, number bases, condition-code aliases,
// size words left out, other tools' size words (NASM's qword on the VEX
// vcmpss, which reads a dword), and what Capstone 4 prints otherwise, as the
// rows of comparison_quirks.h accept it, stage by stage.
#pragma once

#include "asm/internal/instruction.h"

#include <cstdint>
#include <span>

namespace bytesetasm::assembler {

// `decoded` is Capstone's text of the encoding `bytes`, parsed; immediates
// compare at the width of the first operand, displacements and targets at 32
// bits. `realSize`: the bytes the encoding's memory operand really reads,
// which a written size word may give where Capstone prints another; 0 when
// unknown. `bytes` may be left empty when the caller has none; rows that
// check them then take Capstone's text alone.
bool SameInstruction(const Instruction& written, const Instruction& decoded,
                     std::uint16_t realSize = 0, std::span<const std::uint8_t> bytes = {});

} // namespace bytesetasm::assembler
