// Capstone as the listing decodes 32-bit x86 (core/listing.h), for the
// assembler's two readers of bytes: the original's listing (original_code.h)
// and the check of every encoding (verifier.h). And numbers as Capstone
// writes them.
#pragma once

#include "disasm/capstone.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// A number as Capstone writes one: decimal, or hexadecimal after 0x.
bool ReadListedNumber(std::string_view text, std::uint64_t& value);

// A number as Capstone writes an address: 0 to 9 in decimal, others in
// lower-case hexadecimal after 0x.
std::string ListedNumber(std::uint64_t value);

} // namespace bytesetasm::assembler
