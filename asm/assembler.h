// Assembly to bytes: the reverse of the listing, for 32-bit x86 in Intel
// syntax.
//
//   source --Tokenize--> tokens --ParseStatement--> statements
//          --EncodeInstruction (Zydis) / hand encodings--> candidate bytes
//          --Verifier (Capstone at the instruction's address)--> bytes
//
// Every instruction is decoded again at its address and kept only when its
// printed text is the line's text (see verifier.h for what counts as the
// same); branches take the shortest form that reaches, and with labels the
// layout is repeated until no address moves (layout.h). User input errors come
// back as results, never as exceptions.
#pragma once

#include "asm/assembly_error.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

struct AssemblyResult {
  std::vector<std::uint8_t> bytes; // empty when `error` is set
  std::optional<AssemblyError> error;
};

// Assembles `source` (UTF-8, lines ending in LF or CR LF) with its first
// instruction at `address`. Numeric branch targets are absolute addresses.
AssemblyResult Assemble(std::string_view source, std::uint64_t address = 0);

// "{ 85, 139, 236 }": decimal values, ", " between them; "{ }" when empty.
std::string FormatByteSet(std::span<const std::uint8_t> bytes);

} // namespace bytesetasm::assembler
