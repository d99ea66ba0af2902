/*
 * Opens one Capstone handle and one instruction record per decoder; each decode reuses that
 * record.
 */
#include "asm/capstone_decoder.h"

#include "rtl/exception.h"

namespace bytesetasm::assembler {

void CapstoneDecoder::HandleCloser::operator()(csh* handle) const {
  cs_close(handle);
}

CapstoneDecoder::CapstoneDecoder() {
  if (cs_open(CS_ARCH_X86, CS_MODE_32, &FHandleValue) != CS_ERR_OK) {
    throw Exception("Capstone cannot decode 32-bit x86");
  }
  // Owned only after a successful open, so a failed one closes nothing, while the throw below
  // still closes the handle.
  FHandle.reset(&FHandleValue);
  FInsn.reset(cs_malloc(FHandleValue));
  if (!FInsn) {
    throw Exception("Capstone cannot allocate an instruction record");
  }
}

bool CapstoneDecoder::Decode(std::span<const std::uint8_t> bytes, std::uint64_t address) {
  const std::uint8_t* code = bytes.data();
  std::size_t size = bytes.size();
  return cs_disasm_iter(FHandleValue, &code, &size, &address, FInsn.get());
}

} // namespace bytesetasm::assembler
