/*
 * Decodes the bytes with Zydis and gives the width in bytes of the first visible operand that
 * accesses memory, or 0 when the bytes do not decode or there is no such operand.
 */
#include "asm/internal/memory_size.h"

#include "asm/internal/zydis_decoding.h"

namespace bytesetasm::assembler {

std::uint16_t MemoryOperandSize(std::span<const std::uint8_t> bytes) {
  const std::optional<ZydisDecoding> d = DecodeWithZydis(bytes);
  if (!d) {
    return 0;
  }
  const ZydisDecodedInstruction& insn = d->insn;
  const ZydisDecodedOperand* operands = d->operands;
  for (std::size_t i = 0; i < insn.operand_count_visible; ++i) {
    const ZydisDecodedOperand& op = operands[i];
    // Address-only operands, such as that of lea, are passed over because nothing is read or
    // written through them.
    if (op.type == ZYDIS_OPERAND_TYPE_MEMORY &&
        (op.mem.type == ZYDIS_MEMOP_TYPE_MEM || op.mem.type == ZYDIS_MEMOP_TYPE_VSIB)) {
      // A broadcast reads one element, and so does each lane of a gather.
      const unsigned bits = insn.avx.broadcast.mode != ZYDIS_BROADCAST_MODE_INVALID ||
                                    op.mem.type == ZYDIS_MEMOP_TYPE_VSIB
                                ? op.element_size
                                : op.size;
      // Zydis counts in bits, so a 128-bit operand gives 16.
      return static_cast<std::uint16_t>(bits / 8);
    }
  }
  return 0;
}

} // namespace bytesetasm::assembler
