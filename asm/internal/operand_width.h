// The width an instruction's immediates are read at, for the encoder's
// request and for comparing a written instruction with a decoded one.
#pragma once

#include "asm/internal/instruction.h"

namespace bytesetasm::assembler {

// The width of the first operand (a register's, or a memory operand's size
// word), 32 where it has none (an immediate, a branch target, no size word)
// or is wider: 0xfffffff0 with eax is -16, with al it is no byte.
unsigned ImmediateBits(const Instruction& in);

} // namespace bytesetasm::assembler
