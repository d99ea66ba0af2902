// Decodes one instruction at a time with Capstone in 32-bit x86 mode, Intel
// syntax, no details and no skip-data: bytes that are no instruction fail.
#pragma once

#include <capstone/capstone.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace bytesetasm::assembler {

class CapstoneDecoder {
public:
  // Raises Exception when the library cannot be opened (a broken
  // installation, not a user error).
  CapstoneDecoder();
  CapstoneDecoder(const CapstoneDecoder&) = delete;
  CapstoneDecoder& operator=(const CapstoneDecoder&) = delete;

  // Decodes the instruction at the start of `bytes` as if it were at
  // `address`; false when the bytes are no instruction.
  bool Decode(std::span<const std::uint8_t> bytes, std::uint64_t address);

  // Of the last successful Decode.
  std::size_t Size() const { return FInsn->size; }
  std::string_view Mnemonic() const { return FInsn->mnemonic; }
  std::string_view Operands() const { return FInsn->op_str; }

private:
  struct HandleCloser {
    void operator()(csh* handle) const;
  };
  struct InsnFreer {
    void operator()(cs_insn* insn) const { cs_free(insn, 1); }
  };
  csh FHandleValue = 0;
  std::unique_ptr<csh, HandleCloser> FHandle;
  std::unique_ptr<cs_insn, InsnFreer> FInsn;
};

} // namespace bytesetasm::assembler
