// Random bytes, listed, then each line assembled at its own address: the
// line must give an error or bytes that list as the same line, never bytes
// that list differently (Capstone 4 prints some byte sequences as texts that
// other bytes print too, or that no bytes print). The whole listing,
// assembled with the bytes as its original, must give those bytes exactly.
#include "asm/assembler.h"
#include "core/conversion.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bytesetasm::TCapstone disassembler;
  if (bytesetasm::OpenListingDecoder(disassembler, {data, size}, bytesetasm::ListingOptions{}) !=
      CS_ERR_OK) {
    std::abort();
  }
  std::uint64_t next = 0x1000;
  std::uint64_t address = next;
  bytesetasm::TCsInsn insn;
  while (disassembler.GetNext(next, insn)) {
    std::string line;
    bytesetasm::AppendListingLine(line, insn.mnemonic, insn.op_str);
    const bytesetasm::assembler::AssemblyResult result =
        bytesetasm::assembler::Assemble(line, address);
    if (!result.error && insn.mnemonic == ".byte") {
      if (result.bytes.size() != 1 || result.bytes[0] != insn.bytes[0]) {
        std::abort();
      }
    } else if (!result.error) {
      std::string back;
      bytesetasm::ListingOptions options;
      options.address = address;
      bytesetasm::AppendListing(result.bytes, back, options);
      if (back != line + "\n") {
        std::abort();
      }
    }
    address = next;
  }

  bytesetasm::ListingOptions options;
  options.address = 0x1000;
  std::string listing;
  bytesetasm::AppendListing({data, size}, listing, options);
  bytesetasm::assembler::AssemblyOptions assembly;
  assembly.address = options.address;
  assembly.original = std::span<const std::uint8_t>(data, size);
  const bytesetasm::assembler::AssemblyResult whole =
      bytesetasm::assembler::Assemble(listing, assembly);
  if (whole.error || whole.bytes != std::vector<std::uint8_t>(data, data + size)) {
    std::abort();
  }
  return 0;
}
