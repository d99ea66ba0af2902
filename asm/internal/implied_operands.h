// Operands other assemblers let the text leave out, or write where Capstone
// leaves them out, made as the encoder expects them: the last step of the
// parser (parser.h), once the instruction's own words are read.
#pragma once

#include "asm/internal/instruction.h"

#include <cstdint>

namespace bytesetasm::assembler {

// `out` with its implied operands added and those the encoder takes as
// implied dropped, the prefixes they imply moved where they belong.
void ImpliedOperands(Instruction& out);

// An operand the text leaves out: `reg`, placed at `offset` for messages.
void AppendRegister(Instruction& out, ZydisRegister reg, std::uint32_t offset);

} // namespace bytesetasm::assembler
