#include "asm/internal/memory_size.h"

#include <Zydis/Zydis.h>

namespace bytesetasm::assembler {

std::uint16_t MemoryOperandSize(std::span<const std::uint8_t> bytes) {
  ZydisDecoder decoder;
  ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
  ZydisDecodedInstruction insn;
  ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
  if (!ZYAN_SUCCESS(
          ZydisDecoderDecodeFull(&decoder, bytes.data(), bytes.size(), &insn, operands))) {
    return 0;
  }
  for (std::size_t i = 0; i < insn.operand_count_visible; ++i) {
    const ZydisDecodedOperand& op = operands[i];
    if (op.type == ZYDIS_OPERAND_TYPE_MEMORY &&
        (op.mem.type == ZYDIS_MEMOP_TYPE_MEM || op.mem.type == ZYDIS_MEMOP_TYPE_VSIB)) {
      // A broadcast reads one element, and so does each lane of a gather.
      const unsigned bits = insn.avx.broadcast.mode != ZYDIS_BROADCAST_MODE_INVALID ||
                                    op.mem.type == ZYDIS_MEMOP_TYPE_VSIB
                                ? op.element_size
                                : op.size;
      return static_cast<std::uint16_t>(bits / 8);
    }
  }
  return 0;
}

} // namespace bytesetasm::assembler
