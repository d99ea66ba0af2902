// The listing's form, shared by both directions: how bytes are decoded (the
// architecture and mode of the options, Intel syntax, undecodable bytes as
// ".byte" lines) and how one decoded instruction is written as a line: the
// mnemonic, two blanks and the operand text ("ret  " for an instruction
// without operands).
#pragma once

#include "disasm/capstone.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bytesetasm {

// What stands in front of each line's instruction.
enum class ListingColumns {
  None,            // "push  ebp"
  AddressAndBytes, // "00401000 | 55                   | push  ebp", as x64dbg copies lines
};

struct ListingOptions {
  TCsArch arch = csaX86;
  TCsMode mode{csm32};
  std::uint64_t address = 0; // address of the first instruction
  std::string_view lineEnd = "\n";
  ListingColumns columns = ListingColumns::None;
};

// Configures `decoder` as listings are made and opens it over `bytes`.
cs_err OpenListingDecoder(TCapstone& decoder, std::span<const std::uint8_t> bytes,
                          const ListingOptions& options);

// Appends the line of one instruction, without a line end.
void AppendListingLine(std::string& out, std::string_view mnemonic, std::string_view operands);

// Appends the columns of ListingColumns::AddressAndBytes: the address in 8
// hex digits (more past 32 bits), the bytes in hex, each column followed by
// " | ", the bytes' column padded to 20 characters.
void AppendAddressColumns(std::string& out, std::uint64_t address,
                          std::span<const std::uint8_t> bytes);

// Whether `code`, a line without trailing blanks, is the listing line of the
// instruction (the trailing blanks of "ret  " do not count).
bool IsListingLine(std::string_view code, std::string_view mnemonic, std::string_view operands);

} // namespace bytesetasm
