// Assembly of disassembly copied from a debugger with its columns
// (core/debugger_listing.h): the bytes as written are the original
// (assembler.h), the first line's address is the address, and each line's
// text, read as its debugger writes it (debugger_syntax.h), says whether the
// user left it as it was:
//
//  - a text that says what its bytes are (the same instruction) stands for
//    the listing's line of those bytes, which keeps them;
//  - an edited text, and a line typed in between, are assembled anew, and
//    the branches follow their targets as with any original.
//
// A line whose bytes are no whole instruction, an address before the end of
// the line before it (or more than 64 KiB after it), a line in another
// debugger's shape and a name no bytes give are errors naming the line.
// Bytes left out between two lines (deleted lines) are no instructions of
// the text: branches to them are errors, as to any deleted line.
#pragma once

#include "asm/assembler.h"
#include "core/debugger_listing.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace bytesetasm::assembler {

struct DebuggerAssembly {
  DebuggerFormat format = DebuggerFormat::X64dbg;
  std::uint64_t address = 0; // the first line's
  // Errors and warnings name the lines and columns of the text given; there
  // are no rewrites.
  AssemblyResult result;
};

// Nothing when `text` is no debugger's listing (then it is assembly as the
// assembler reads it).
std::optional<DebuggerAssembly> AssembleDebuggerListing(std::string_view text);

} // namespace bytesetasm::assembler
