#include "core/conversion.h"

#include "core/byte_set_reader.h"

namespace bytesetasm {

cs_err AppendListing(std::span<const std::uint8_t> bytes, std::string& listing,
                     const ListingOptions& options) {
  TCapstone disassembler;
  const cs_err result = OpenListingDecoder(disassembler, bytes, options);
  if (result != CS_ERR_OK) {
    return result;
  }
  std::uint64_t address = options.address;
  TCsInsn insn;
  while (disassembler.GetNext(address, insn)) {
    AppendListingLine(listing, insn.mnemonic, insn.op_str);
    listing += options.lineEnd;
  }
  return CS_ERR_OK;
}

cs_err ConvertByteSetToAssembly(std::string_view text, std::string& listing,
                                const ListingOptions& options) {
  const std::vector<std::uint8_t> bytes = ReadByteSet(text);
  return AppendListing(bytes, listing, options);
}

} // namespace bytesetasm
