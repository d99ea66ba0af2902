// Capstone as the listing decodes 32-bit x86 (core/listing.h), for the
// assembler's two readers of bytes: the original's listing (original_code.h)
// and the check of every encoding (verifier.h). Numbers as Capstone writes
// them are read and written by listed_number.h.
#pragma once

#include "disasm/capstone.h"

#include <cstdint>
#include <span>

namespace bytesetasm::assembler {

// An open 32-bit decoder for the life of the object.
class ListingDecoder {
public:
  // Raises Exception when Capstone cannot decode 32-bit x86 (a broken
  // installation, not a user error).
  ListingDecoder();

  // Decodes the instruction at the start of `bytes`, standing at `address`.
  bool Decode(std::span<const std::uint8_t> bytes, std::uint64_t address, TCsInsn& out) {
    FDecoder.SetCode(bytes.data(), bytes.size());
    std::uint64_t next = address;
    return FDecoder.GetNext(next, out);
  }

private:
  TCapstone FDecoder;
};

} // namespace bytesetasm::assembler
