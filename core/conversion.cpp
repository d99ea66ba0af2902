#include "core/conversion.h"

#include "core/byte_set_reader.h"

#include <string>

namespace bytesetasm {

namespace {

// Opens a disassembler over `bytes` and calls lineDone() after appending each
// instruction's line to `listing`; false from lineDone stops.
template <typename LineDone>
cs_err ListLines(std::span<const std::uint8_t> bytes, std::string& listing,
                 const ListingOptions& options, LineDone lineDone) {
  TCapstone disassembler;
  const cs_err result = OpenListingDecoder(disassembler, bytes, options);
  if (result != CS_ERR_OK) {
    return result;
  }
  std::uint64_t address = options.address;
  TCsInsn insn;
  while (disassembler.GetNext(address, insn)) {
    if (options.columns == ListingColumns::AddressAndBytes) {
      AppendAddressColumns(listing, static_cast<std::uint64_t>(insn.address),
                           std::span<const std::uint8_t>(insn.bytes.data(), insn.size));
    }
    AppendListingLine(listing, insn.mnemonic, insn.op_str);
    listing += options.lineEnd;
    if (!lineDone()) {
      break;
    }
  }
  return CS_ERR_OK;
}

} // namespace

cs_err AppendListing(std::span<const std::uint8_t> bytes, std::string& listing,
                     const ListingOptions& options) {
  return ListLines(bytes, listing, options, [] { return true; });
}

cs_err WriteListing(std::span<const std::uint8_t> bytes, const ListingWriter& write,
                    const ListingOptions& options) {
  // One piece's room, reused: the pages stay the same however long the
  // listing is.
  std::string piece;
  piece.reserve(kListingPiece + 1024);
  bool writing = true;
  const cs_err result = ListLines(bytes, piece, options, [&] {
    if (piece.size() < kListingPiece) {
      return true;
    }
    writing = write(piece);
    piece.clear();
    return writing;
  });
  if (result == CS_ERR_OK && writing && !piece.empty()) {
    write(piece);
  }
  return result;
}

cs_err ConvertByteSetToAssembly(std::string_view text, std::string& listing,
                                const ListingOptions& options) {
  const std::vector<std::uint8_t> bytes = ReadByteSet(text);
  return AppendListing(bytes, listing, options);
}

} // namespace bytesetasm
