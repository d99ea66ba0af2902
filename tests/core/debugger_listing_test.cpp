// Debuggers' lines read into address, bytes and instruction text, each
// format told from the text; lines of the user's own, objdump's headings and
// continued bytes, and lines of another debugger or module.
#include "core/byte_formats.h"
#include "core/debugger_listing.h"

#include <gtest/gtest.h>

#include <string>

namespace bytesetasm {
namespace {

// Feeds pasted debugger text to ReadDebuggerListing and checks its two results together. The
// return value is empty when no line has a debugger's shape; otherwise a listing comes back, and
// the error argument is set too when its lines disagree on format or module. A listing keeps its
// instructions in lines and one entry per source line in kinds, so an index into one does not fit
// the other. Each row here holds one source line and what has to be read from it.
struct LineRow {
  std::string line;
  DebuggerFormat format;
  std::uint64_t address;
  std::string bytes;
  std::string text;
};

// For a module+offset address only the offset is expected: Tutorial-i386.exe+2578D gives 0x2578D.
// Colons and grouping in the byte column do not count, so 64:A1 00000000 is six bytes, and
// OllyDbg's slash, bar or backslash in front of the bytes is dropped. The text stops before a
// semicolon comment.
const LineRow kLines[] = {
    {"00401000 | 55                       | push ebp                                |",
     DebuggerFormat::X64dbg, 0x401000, "55", "push ebp"},
    {"0040100C | 64:A1 00000000           | mov eax,dword ptr fs:[0]                | comment",
     DebuggerFormat::X64dbg, 0x40100C, "64 A1 00 00 00 00", "mov eax,dword ptr fs:[0]"},
    {"00401027 | F3:A5 | rep movsd", DebuggerFormat::X64dbg, 0x401027, "F3 A5", "rep movsd"},
    {"00401000  /$  55            PUSH EBP", DebuggerFormat::OllyDbg, 0x401000, "55", "PUSH EBP"},
    {"0040100C  |. /74 12         JE SHORT test.00401020", DebuggerFormat::OllyDbg, 0x40100C,
     "74 12", "JE SHORT test.00401020"},
    {"0040100E  |. |6A 00         PUSH 0                 ; /Style = MB_OK", DebuggerFormat::OllyDbg,
     0x40100E, "6A 00", "PUSH 0"},
    {"00401020  |> \\FF15 00204000 CALL DWORD PTR DS:[<&USER32.MessageBoxA>>; \\MessageBoxA",
     DebuggerFormat::OllyDbg, 0x401020, "FF 15 00 20 40 00",
     "CALL DWORD PTR DS:[<&USER32.MessageBoxA>>"},
    // A text that begins with hex letters after a single blank.
    {"00401000  .  D8C1 FADD ST,ST(1)", DebuggerFormat::OllyDbg, 0x401000, "D8 C1 FA DD",
     "ST,ST(1)"},
    {"Tutorial-i386.exe+2578D - 8B EC                 - mov ebp,esp", DebuggerFormat::CheatEngine,
     0x2578D, "8B EC", "mov ebp,esp"},
    {"00401000 - 55 - push ebp", DebuggerFormat::CheatEngine, 0x401000, "55", "push ebp"},
    {"\"game.exe\"+10 - C3 - ret ", DebuggerFormat::CheatEngine, 0x10, "C3", "ret"},
    {"   7a000:\t8b 6b 1c             \tmov    ebp,DWORD PTR [ebx+0x1c]", DebuggerFormat::Objdump,
     0x7A000, "8B 6B 1C", "mov    ebp,DWORD PTR [ebx+0x1c]"},
};

TEST(DebuggerLines, EachFormatsColumns) {
  for (const LineRow& row : kLines) {
    SCOPED_TRACE(row.line);
    std::optional<DebuggerListingError> error;
    const std::optional<DebuggerListing> listing = ReadDebuggerListing(row.line, error);
    // The checks below dereference listing and take lines[0], so a failure here has to leave the
    // test; the rows after the failing one are then not run.
    ASSERT_TRUE(listing);
    ASSERT_FALSE(error);
    EXPECT_EQ(listing->format, row.format);
    ASSERT_EQ(listing->lines.size(), 1u);
    const DebuggerLine& line = listing->lines[0];
    EXPECT_EQ(line.address, row.address);
    // Bytes are compared as FormatBytes spells them, so a row writes upper-case pairs with one
    // blank between them, whatever the line's own grouping: FF15 00204000 is FF 15 00 20 40 00.
    EXPECT_EQ(FormatBytes(line.bytes, ByteFormat::Hex), row.bytes);
    EXPECT_EQ(line.text, row.text);
    // The text must be an unchanged slice of the source line. In "00401027 | F3:A5 | rep movsd" it
    // starts at offset 19, and the nine characters from there are "rep movsd".
    EXPECT_EQ(row.line.substr(line.textOffset, line.text.size()), row.text);
  }
}

TEST(DebuggerLines, AssemblyAndOtherTextHaveNoDebuggersShape) {
  // Near misses: several have an address or separators but lack a usable byte column, such as an
  // empty one between two bars or the single digit in "00401000 - 5 - nop".
  for (const std::string line :
       {"push ebp", "mov eax, 0x401000", "top: jmp top", "00401000", "401000: push ebp",
        "db 0x55, 0x8B", "0x55, 0x8B, 0xEC", "55 8B EC", "{ 85, 139, 236 }", "a | b | c",
        "x - 55 - push ebp", "00401000 | | nop |", "00401000 - 5 - nop"}) {
    SCOPED_TRACE(line);
    std::optional<DebuggerListingError> error;
    EXPECT_FALSE(ReadDebuggerListing(line, error));
  }
  std::optional<DebuggerListingError> error;
  EXPECT_FALSE(ReadDebuggerListing("push ebp\r\nret\r\n", error));
  // Text without a debugger line is no failure: the empty return value alone says so, and error
  // stays unset.
  EXPECT_FALSE(error);
}

// The eight bytes of the mov are split 7 + 1: the line at 7a007 has bytes but no text and
// continues the instruction at 7a000, so it adds no entry to lines.
TEST(DebuggerListing, ObjdumpsHeadingsAndContinuedBytes) {
  const std::string text = "\n"
                           "/usr/lib32/libc.so.6:     file format elf32-i386\n"
                           "\n"
                           "\n"
                           "Disassembly of section .text:\n"
                           "\n"
                           "0007a000 <_IO_wfile_overflow@@GLIBC_2.2+0x210>:\n"
                           "   7a000:\tc7 44 24 04 00 00 00 \tmov    DWORD PTR [esp+0x4],0x0\n"
                           "   7a007:\t00 \n"
                           "\t...\n"
                           "   7a010:\tc3                   \tret\n";
  std::optional<DebuggerListingError> error;
  const std::optional<DebuggerListing> listing = ReadDebuggerListing(text, error);
  ASSERT_TRUE(listing);
  ASSERT_FALSE(error);
  EXPECT_EQ(listing->format, DebuggerFormat::Objdump);
  ASSERT_EQ(listing->lines.size(), 2u);
  EXPECT_EQ(FormatBytes(listing->lines[0].bytes, ByteFormat::Hex), "C7 44 24 04 00 00 00 00");
  EXPECT_EQ(listing->lines[1].address, 0x7A010u);
  using enum DebuggerLineKind;
  // Twelve kinds for eleven written lines, since the empty piece after the last line break counts
  // too. The continued bytes and the "..." are Nothing, which puts lines[1] at kinds[10].
  EXPECT_EQ(listing->kinds, (std::vector<DebuggerLineKind>{
                                Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing,
                                Instruction, Nothing, Nothing, Instruction, Nothing}));
}

TEST(DebuggerListing, LinesOfTheUsersOwn) {
  std::optional<DebuggerListingError> error;
  const std::optional<DebuggerListing> listing =
      ReadDebuggerListing("nop\r\n00401000 | C3 | ret |\r\n\r\n  inc eax  \r\n", error);
  ASSERT_TRUE(listing);
  using enum DebuggerLineKind;
  // One debugger line is enough to make the text a listing; the lines without that shape are then
  // marked Own, and blank ones Nothing. A CR LF pair ends one line, not two.
  EXPECT_EQ(listing->kinds,
            (std::vector<DebuggerLineKind>{Own, Instruction, Nothing, Own, Nothing}));
}

TEST(DebuggerListing, AnotherDebuggerOrModuleIsAnError) {
  std::optional<DebuggerListingError> error;
  const std::optional<DebuggerListing> mixed = ReadDebuggerListing(
      "00401000  /$  55            PUSH EBP\n  401001:\t8b ec\tmov    ebp,esp\n", error);
  // A listing is returned even though reading failed, with its lines emptied, so a caller has to
  // look at error and not just at the return value.
  ASSERT_TRUE(mixed);
  ASSERT_TRUE(error);
  EXPECT_TRUE(mixed->lines.empty());
  EXPECT_EQ(error->problem, DebuggerListingProblem::MixedFormats);
  EXPECT_EQ(error->line, 2u);
  // format is the one the first line set and lineFormat that of the line that broke it. The line
  // number counts from 1, and lineText keeps the blanks in front but not the line break.
  EXPECT_EQ(error->format, DebuggerFormat::OllyDbg);
  EXPECT_EQ(error->lineFormat, DebuggerFormat::Objdump);
  EXPECT_EQ(error->lineText, "  401001:\t8b ec\tmov    ebp,esp");
  const std::optional<DebuggerListing> modules =
      ReadDebuggerListing("a.exe+1 - 55 - push ebp\nb.dll+2 - C3 - ret\n", error);
  ASSERT_TRUE(modules);
  ASSERT_TRUE(error);
  // error still held MixedFormats from the call before, so this also shows that a new failure
  // replaces the old one. The listing keeps the first module's name.
  EXPECT_EQ(error->problem, DebuggerListingProblem::OtherModule);
  EXPECT_EQ(error->line, 2u);
  EXPECT_EQ(modules->module, "a.exe");
}

} // namespace
} // namespace bytesetasm
