#include "asm/internal/operand_width.h"

#include "asm/internal/registers.h"

namespace bytesetasm::assembler {

unsigned ImmediateBits(const Instruction& in) {
  unsigned bits = 0;
  if (in.operandCount != 0) {
    const Operand& first = in.operands[0];
    if (first.kind == OperandKind::Register) {
      bits = RegisterBits(first.reg);
    } else if (first.kind == OperandKind::Memory) {
      bits = first.size * 8u;
    }
  }
  // Unsized memory gives 0 and an 8-byte operand 64; both become 32.
  return bits == 0 || bits > 32 ? 32 : bits;
}

} // namespace bytesetasm::assembler
