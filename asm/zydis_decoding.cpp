/*
 * Decodes the instruction at the start of the bytes as 32-bit code, operands included, and returns
 * nullopt when Zydis reports a failure.
 */
#include "asm/internal/zydis_decoding.h"

namespace bytesetasm::assembler {

std::optional<ZydisDecoding> DecodeWithZydis(std::span<const std::uint8_t> bytes) {
  ZydisDecoder decoder;
  ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
  ZydisDecoding d{};
  if (!ZYAN_SUCCESS(
          ZydisDecoderDecodeFull(&decoder, bytes.data(), bytes.size(), &d.insn, d.operands))) {
    return std::nullopt;
  }
  return d;
}

} // namespace bytesetasm::assembler
