// Registers by the names the parser reads (matched in lower case), and the
// classes and widths the stages ask of them.
#pragma once

#include "asm/internal/instruction.h"

#include <string_view>

namespace bytesetasm::assembler {

// A register by its name in lower case ("eax", "xmm3", "k1", "st0"); NONE
// when there is no such register. "st(i)" is the parser's business.
ZydisRegister FindRegister(std::string_view lowerName);

// The register's width in bits in 32-bit mode.
unsigned RegisterBits(ZydisRegister reg);

bool IsSegmentRegister(ZydisRegister reg);

// xmm, ymm or zmm.
bool IsVectorRegister(ZydisRegister reg);

inline bool IsRegisterOf(const Operand& op, ZydisRegisterClass regClass) {
  return op.kind == OperandKind::Register && ZydisRegisterGetClass(op.reg) == regClass;
}

} // namespace bytesetasm::assembler
