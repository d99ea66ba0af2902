// Assembly to bytes: the reverse of the listing, for 32-bit x86 in Intel
// syntax.
//
//   source --Tokenize--> tokens --ParseStatement--> statements
//          --EncodeInstruction (Zydis) / hand encodings--> candidate bytes
//          --Verifier (Capstone at the instruction's address)--> bytes
//
// Every instruction is decoded again at its address and kept only when its
// printed text is the line's text (see verifier.h for what counts as the
// same), and every relative branch written is decoded once more to check
// that it reaches the target the layout chose. Given the bytes a listing came
// from (the original), the lines of the text that are lines of the
// original's listing keep their original bytes and numeric branch targets
// follow the original instructions (original_code.h), unless the original
// does not belong to the text, which is an error; the layout is layout.h's.
// Where the assembler has to choose, a warning says what it chose. User input
// errors come back as results, never as exceptions.
#pragma once

#include "asm/assembly_error.h"
#include "asm/assembly_warning.h"
#include "core/byte_set_format.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

struct AssemblyOptions {
  std::uint64_t address = 0; // of the first instruction
  // The bytes the text was listed from, at `address`; must outlive the call.
  std::optional<std::span<const std::uint8_t>> original;
};

// A numeric branch target of the text bound to an original instruction that
// now stands elsewhere: where its number is in the source, and the number
// that names the instruction in the new bytes.
struct TargetRewrite {
  std::size_t offset = 0; // in bytes of the source
  std::size_t length = 0;
  std::string number; // as the listing writes it
};

struct AssemblyResult {
  std::vector<std::uint8_t> bytes; // empty when `error` is set
  std::optional<AssemblyError> error;
  std::vector<AssemblyWarning> warnings; // in line order
  // With an original: the targets to rewrite so that the text lists the new
  // bytes and can be assembled again with them as its original.
  std::vector<TargetRewrite> rewrites; // in source order
};

// Assembles `source` (UTF-8; CR, LF and CR LF end lines). Numeric branch
// targets are absolute addresses, except those bound to original lines.
AssemblyResult Assemble(std::string_view source, const AssemblyOptions& options);

// Without an original.
AssemblyResult Assemble(std::string_view source, std::uint64_t address = 0);

// `source` with `rewrites` (from assembling it) made; nothing else changes.
std::string WithRewrites(std::string_view source, const std::vector<TargetRewrite>& rewrites);

// The result's bytes as a literal (core/byte_set_format.h), under the name
// the window and the tests use.
using bytesetasm::FormatByteSet;

} // namespace bytesetasm::assembler
