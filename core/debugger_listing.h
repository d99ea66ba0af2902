// Reads disassembly copied from a debugger with its columns: each line's
// address, its bytes and the instruction's text. The format is told from the
// text itself, by the first line that has one of these shapes:
//
//   x64dbg (Copy → Selection):  00401000 | 8BEC | mov ebp,esp | comment
//   OllyDbg (Copy to clipboard): 00401000  /$  8BEC    MOV EBP,ESP    ; comment
//   Cheat Engine:               game.exe+1234 - 8B EC - mov ebp,esp
//   objdump -d -M intel:          401000:	8b ec    	mov    ebp,esp
//
// x64dbg and OllyDbg write an instruction's bytes in groups ("83EC 08"), a
// prefix after a colon ("64:A1 00000000"); OllyDbg's marks of a routine's
// start and jumps ("/$", "|.", "|> /") stand between address and bytes.
// objdump continues the bytes of a long instruction on a line without text,
// and its header and symbol lines say nothing about the code. Cheat Engine's
// addresses may be a module and an offset ("game.exe+1234").
//
// A line with no debugger's shape is a line of the user's own (typed in
// between); a line in the shape of another debugger than the first line's
// is an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm {

enum class DebuggerFormat { X64dbg, OllyDbg, CheatEngine, Objdump };

// "x64dbg", "OllyDbg", "Cheat Engine", "objdump".
std::string_view DebuggerFormatName(DebuggerFormat format);

struct DebuggerLine {
  std::size_t line = 0; // 0-based, in the text
  std::uint64_t address = 0;
  std::vector<std::uint8_t> bytes;
  std::string_view text;      // the instruction, without the columns around it
  std::size_t textOffset = 0; // where `text` starts in its line, in bytes
};

// What a line of the text is to the listing.
enum class DebuggerLineKind : std::uint8_t {
  Instruction, // a line in the debugger's shape: one of `lines`
  Own,         // a line of the user's own
  Nothing,     // blank, a heading, or the rest of the bytes of the line before
};

struct DebuggerListing {
  DebuggerFormat format = DebuggerFormat::X64dbg;
  // Cheat Engine's module of the first address ("game.exe" of
  // "game.exe+1234"), whose offsets are the addresses; empty otherwise.
  std::string module;
  std::vector<DebuggerLine> lines;     // in text order
  std::vector<DebuggerLineKind> kinds; // of each line of the text
};

enum class DebuggerListingProblem {
  MixedFormats, // a line in another debugger's shape than the first one's
  OtherModule,  // a Cheat Engine address in another module than the first line's
};

struct DebuggerListingError {
  DebuggerListingProblem problem = DebuggerListingProblem::MixedFormats;
  std::size_t line = 0;                           // 1-based
  DebuggerFormat format = DebuggerFormat::X64dbg; // the first line's
  DebuggerFormat lineFormat = DebuggerFormat::X64dbg;
  std::string lineText;
};

// The listing `text` holds, or nothing when no line has a debugger's shape.
// A line that breaks the rules sets `error` and gives a listing of no lines
// (its format and module those of the first line).
std::optional<DebuggerListing> ReadDebuggerListing(std::string_view text,
                                                   std::optional<DebuggerListingError>& error);

} // namespace bytesetasm
