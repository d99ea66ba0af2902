// A debugger's instruction text in the assembler's syntax. x64dbg, OllyDbg
// and Cheat Engine write numbers in hex without a prefix ("sub esp,8",
// "MOV EAX,DWORD PTR SS:[EBP+10]", "push 0000000A"), name the segment of
// every memory operand, OllyDbg writes "RETN", and all three write names
// where numbers were: "test.00401000" (the address in a module),
// "game.exe+1234" (Cheat Engine: an offset in a module), "<test.main>",
// "<&MessageBoxA>", "kernel32.Sleep". objdump's text is the assembler's
// already.
//
// The translation writes each number with "0x", drops a segment that is the
// operand's own (ss with ebp or esp as base, ds otherwise), writes RETN as
// ret, an offset in the listing's own module as the number (the module
// starts at 0, as its addresses do), and leaves the other names as names:
// they stand for a number of the instruction's bytes, which FillNames takes
// from the listing's line of those bytes.
#pragma once

#include "core/debugger_listing.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

struct DebuggerText {
  std::string text;
  // Where each character of `text` came from in the debugger's text, and its
  // end: error columns point into what the user wrote.
  std::vector<std::size_t> from;
  // The names left as they are: their place in `text`.
  struct Name {
    std::size_t offset = 0;
    std::size_t length = 0;
  };
  std::vector<Name> names;
  // The numbers written with decimal digits only and at least 10, which
  // decimal reads otherwise: "10" (read as 0x10).
  std::vector<std::string> decimalLooking;
};

// `text` of a line of a listing of `format` whose addresses are offsets in
// `module` (Cheat Engine; empty otherwise).
DebuggerText TranslateDebuggerText(DebuggerFormat format, std::string_view module,
                                   std::string_view text);

// Replaces each name of `translated` by the number that stands in the same
// operand of `listed` (the listing's line of the line's bytes) when that
// operand holds exactly one number. The first name it cannot replace is
// returned in `unfilled` (false then).
bool FillNames(DebuggerText& translated, std::string_view listed, std::string& unfilled);

} // namespace bytesetasm::assembler
