// Debuggers' listings assembled with their bytes: unedited they give the
// bytes of their columns back (also where the assembler would choose other
// encodings), edited lines are assembled as their debugger writes them, and
// what does not fit is an error naming the line. Real objdump output of
// Debian's i386 libc, and the tool's own listing with addresses, come back
// byte for byte.
#include "asm/debugger_assembly.h"
#include "core/byte_formats.h"
#include "core/conversion.h"
#include "tests/support/elf32_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

std::string Fixture(const std::string& name) {
  std::ifstream file(std::string(BYTESETASM_DEBUGGER_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The assembly's bytes in hex, or its error in English.
std::string Outcome(const std::string& text) {
  const std::optional<assembler::DebuggerAssembly> assembly =
      assembler::AssembleDebuggerListing(text);
  if (!assembly) {
    return "not a listing";
  }
  if (assembly->result.error) {
    return assembler::EnglishMessage(*assembly->result.error);
  }
  return FormatBytes(assembly->result.bytes, ByteFormat::Hex);
}

struct FormatRow {
  std::string file;
  DebuggerFormat format;
  std::uint64_t address;
  std::string bytes; // the bytes column, in hex
};

const FormatRow kFormats[] = {
    {"x64dbg.txt", DebuggerFormat::X64dbg, 0x401000,
     "55 8B EC 81 EC 08 00 00 00 8B 45 08 64 A1 00 00 00 00 83 F8 FF 74 12 68 00 30 40 00 E8 DF "
     "FF FF FF FF 15 00 20 40 00 F3 A5 C9 C2 08 00"},
    {"ollydbg.txt", DebuggerFormat::OllyDbg, 0x401000,
     "55 8B EC 83 EC 08 8B 45 08 83 F8 FF 74 12 6A 00 68 00 30 40 00 E8 E6 FF FF FF 64 A1 00 00 "
     "00 00 FF 15 00 20 40 00 C9 C2 08 00"},
    {"cheatengine.txt", DebuggerFormat::CheatEngine, 0x2578C,
     "55 8B EC 83 EC 08 8B 45 08 C7 45 FC 64 00 00 00 83 7D FC 00 75 05 E8 19 FA FD FF FF 15 00 "
     "20 40 00 C9 C2 04 00"},
    {"objdump.txt", DebuggerFormat::Objdump, 0x7A000,
     "8B 6B 1C 8B 48 18 89 6B 08 89 6C 24 0C 89 08 89 48 04 89 4C 24 08 E9 32 FE FF FF 8D 74 26 "
     "00 90 8B 53 10 8B 43 14 83 EC 04 29 D0 50 52 53 E8 ED 5D 00 00 83 C4 10 83 F8 FF 0F 94 C0 "
     "EB 85 66 90 8B 53 10 8B 43 14 83 EC 04 29 D0 50 52 53 E8 CD 5D 00 00 83 C4 10 89 C6 E9 61 "
     "FE FF FF 8D 76 00"},
};

// 8B EC for "mov ebp,esp" and 81 EC for "sub esp,8" are not what the
// assembler would write: the bytes come back only where the text is taken as
// saying what they are.
TEST(DebuggerListing, UneditedGivesItsBytesAndFirstAddress) {
  for (const FormatRow& row : kFormats) {
    SCOPED_TRACE(row.file);
    const std::string text = Fixture(row.file);
    const std::optional<assembler::DebuggerAssembly> assembly =
        assembler::AssembleDebuggerListing(text);
    ASSERT_TRUE(assembly);
    EXPECT_EQ(assembly->format, row.format);
    EXPECT_EQ(assembly->address, row.address);
    ASSERT_FALSE(assembly->result.error) << assembler::EnglishMessage(*assembly->result.error);
    EXPECT_EQ(FormatBytes(assembly->result.bytes, ByteFormat::Hex), row.bytes);
    EXPECT_TRUE(assembly->result.warnings.empty());
    // As the window holds it: CR LF line ends.
    std::string windowText;
    for (const char c : text) {
      windowText += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_EQ(Outcome(windowText), row.bytes);
  }
}

struct EditRow {
  std::string what;
  std::string file;
  std::string from;
  std::string to;
  std::string outcome;
};

// Each edit read as its debugger writes: numbers in hex, names, segments.
const EditRow kEdits[] = {
    {"x64dbg: a hex immediate", "x64dbg.txt", "sub esp,8 ", "sub esp,10",
     "55 8B EC 83 EC 10 8B 45 08 64 A1 00 00 00 00 83 F8 FF 74 12 68 00 30 40 00 E8 E2 FF FF FF "
     "FF 15 00 20 40 00 F3 A5 C9 C2 08 00"},
    {"x64dbg: a name's address kept when the mnemonic changes", "x64dbg.txt",
     "call dword ptr ds:[<&MessageBoxA>]", "jmp dword ptr ds:[<&MessageBoxA>] ",
     "55 8B EC 81 EC 08 00 00 00 8B 45 08 64 A1 00 00 00 00 83 F8 FF 74 12 68 00 30 40 00 E8 DF "
     "FF FF FF FF 25 00 20 40 00 F3 A5 C9 C2 08 00"},
    {"x64dbg: a line typed in between moves the branch's target", "x64dbg.txt", "00401027 | F3:A5",
     "nop\n00401027 | F3:A5",
     "55 8B EC 81 EC 08 00 00 00 8B 45 08 64 A1 00 00 00 00 83 F8 FF 74 13 68 00 30 40 00 E8 DF "
     "FF FF FF FF 15 00 20 40 00 90 F3 A5 C9 C2 08 00"},
    {"OllyDbg: a condition", "ollydbg.txt", "JE SHORT", "JNE SHORT",
     "55 8B EC 83 EC 08 8B 45 08 83 F8 FF 75 12 6A 00 68 00 30 40 00 E8 E6 FF FF FF 64 A1 00 00 "
     "00 00 FF 15 00 20 40 00 C9 C2 08 00"},
    {"OllyDbg: a line deleted, the call still reaches its routine", "ollydbg.txt",
     "0040100E  |. |6A 00         PUSH 0                                   ; /Style = "
     "MB_OK|MB_APPLMODAL\n",
     "",
     "55 8B EC 83 EC 08 8B 45 08 83 F8 FF 74 10 68 00 30 40 00 E8 E8 FF FF FF 64 A1 00 00 00 00 "
     "FF 15 00 20 40 00 C9 C2 08 00"},
    {"Cheat Engine: a displacement", "cheatengine.txt", "mov eax,[ebp+08]", "mov eax,[ebp+0C]",
     "55 8B EC 83 EC 08 8B 45 0C C7 45 FC 64 00 00 00 83 7D FC 00 75 05 E8 19 FA FD FF FF 15 00 "
     "20 40 00 C9 C2 04 00"},
    {"Cheat Engine: the immediate's digits give the size", "cheatengine.txt",
     "mov [ebp-04],00000064", "mov [ebp-04],0064",
     "55 8B EC 83 EC 08 8B 45 08 66 C7 45 FC 64 00 83 7D FC 00 75 05 E8 1A FA FD FF FF 15 00 20 "
     "40 00 C9 C2 04 00"},
    {"objdump: a displacement", "objdump.txt", "mov    ebp,DWORD PTR [ebx+0x1c]",
     "mov    ebp,DWORD PTR [ebx+0x20]",
     "8B 6B 20 8B 48 18 89 6B 08 89 6C 24 0C 89 08 89 48 04 89 4C 24 08 E9 32 FE FF FF 8D 74 26 "
     "00 90 8B 53 10 8B 43 14 83 EC 04 29 D0 50 52 53 E8 ED 5D 00 00 83 C4 10 83 F8 FF 0F 94 C0 "
     "EB 85 66 90 8B 53 10 8B 43 14 83 EC 04 29 D0 50 52 53 E8 CD 5D 00 00 83 C4 10 89 C6 E9 61 "
     "FE FF FF 8D 76 00"},
};

TEST(DebuggerListing, EditedLinesAreAssembledAsTheirDebuggerWrites) {
  for (const EditRow& row : kEdits) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Outcome(Replaced(Fixture(row.file), row.from, row.to)), row.outcome);
  }
}

struct ErrorRow {
  std::string what;
  std::string text;
  std::string message;
};

const ErrorRow kErrors[] = {
    {"another debugger's line", "00401000 | 55 | push ebp |\n00401001 - C3 - ret\n",
     "line 2, column 1: this is Cheat Engine's line, but the listing is x64dbg's\n00401001 - C3 - "
     "ret"},
    {"another module", "game.exe+10 - 55 - push ebp\nother.dll+11 - C3 - ret\n",
     "line 2, column 1: this address is in another module than the first line's ('game.exe'); "
     "copy one module's code\nother.dll+11 - C3 - ret"},
    {"more bytes than the instruction", "00401000 | 8BEC90 | mov ebp,esp |\n",
     "line 1, column 1: the bytes 8B EC 90 do not decode as one whole instruction (the columns "
     "disagree, or Capstone 4 does not know it)\n00401000 | 8BEC90 | mov ebp,esp |"},
    {"fewer bytes than the instruction", "  401000:\t8b\tmov    ebp,esp\n",
     "line 1, column 1: the bytes 8B do not decode as one whole instruction (the columns "
     "disagree, or Capstone 4 does not know it)\n  401000:\\t8b\\tmov    ebp,esp"},
    {"an address inside the line before",
     "00401000 | 8BEC | mov ebp,esp |\n00401001 | C3 | ret |\n",
     "line 2, column 1: the address 0x401001 does not follow the line before, which ends at "
     "0x401002 (copy one stretch of code)\n00401001 | C3 | ret |"},
    {"another stretch of memory", "00401000 | C3 | ret |\n00501000 | C3 | ret |\n",
     "line 2, column 1: the address 0x501000 does not follow the line before, which ends at "
     "0x401001 (copy one stretch of code)\n00501000 | C3 | ret |"},
    {"a name in a line typed in between", "00401000 | C3 | ret |\ncall <test.main>\n",
     "line 2, column 6: the debugger's name '<test.main>' stands for an address no bytes of this "
     "line give: write the address\ncall <test.main>"},
    {"an edited line's error at its column", "00401000 | 8BEC | mov ebp,esx |\n",
     "line 1, column 27: undefined label 'esx'\n00401000 | 8BEC | mov ebp,esx |"},
    {"a line deleted: the branch over it follows its target",
     "00401000 | EB 01 | jmp test.401003 |\n00401003 | C3 | ret |\n", "EB 00 C3"},
    {"a branch to a deleted line", "00401000 | EB 00 | jmp test.401002 |\n00401003 | C3 | ret |\n",
     "line 1, column 20: the instruction at branch target 0x401002 was deleted or moved\n00401000 "
     "| EB 00 | jmp test.401002 |"},
    {"data that is no instruction, with an instruction's text", "00401000 | FF | inc eax |\n",
     "line 1, column 1: the bytes FF do not decode as one whole instruction (the columns "
     "disagree, or Capstone 4 does not know it)\n00401000 | FF | inc eax |"},
};

TEST(DebuggerListing, WhatDoesNotFitNamesItsLine) {
  for (const ErrorRow& row : kErrors) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Outcome(row.text), row.message);
  }
}

// A typed line's numbers are read in hex like the listing's; where decimal
// would read one otherwise, that is said.
TEST(DebuggerListing, TypedLinesNumbersInHexAreSaid) {
  const std::optional<assembler::DebuggerAssembly> assembly = assembler::AssembleDebuggerListing(
      "00401000 | 8BEC | mov ebp,esp |\nsub esp, 10\nadd eax, 8\nmov eax, 0x10\npush 00\n"
      "00401002 | C3 | ret |\n");
  ASSERT_TRUE(assembly);
  ASSERT_FALSE(assembly->result.error) << assembler::EnglishMessage(*assembly->result.error);
  EXPECT_EQ(FormatBytes(assembly->result.bytes, ByteFormat::Hex),
            "8B EC 83 EC 10 83 C0 08 B8 10 00 00 00 6A 00 C3");
  ASSERT_EQ(assembly->result.warnings.size(), 1u);
  EXPECT_EQ(
      assembler::EnglishMessage(assembly->result.warnings[0]),
      "warning: line 2: '10' is read in hex, as 0x10, as the debugger's listing writes numbers "
      "(write a decimal number in hex)");
}

TEST(DebuggerListing, PlainAssemblyIsNoListing) {
  EXPECT_FALSE(assembler::AssembleDebuggerListing("push ebp\nmov ebp, esp\nret\n"));
  EXPECT_FALSE(assembler::AssembleDebuggerListing("top: jmp top\n"));
  EXPECT_FALSE(assembler::AssembleDebuggerListing(""));
}

std::optional<CodeSection> Libc() {
  const std::string path = FindLib32("libc.so.6");
  return path.empty() ? std::nullopt : ReadElf32Section(path, ".text");
}

// The tool's listing with addresses reads back as it was written.
TEST(DebuggerListing, ListingWithAddressesComesBack) {
  const std::optional<CodeSection> libc = Libc();
  ASSERT_TRUE(libc) << "needs Debian's i386 libc (libc6-i386)";
  for (const std::size_t offset : {std::size_t{0}, libc->bytes.size() / 2}) {
    const std::span<const std::uint8_t> slice(libc->bytes.data() + offset, 16 * 1024);
    ListingOptions options;
    options.address = libc->address + offset;
    options.columns = ListingColumns::AddressAndBytes;
    options.lineEnd = "\r\n";
    std::string listing;
    ASSERT_EQ(AppendListing(slice, listing, options), CS_ERR_OK);
    const std::optional<assembler::DebuggerAssembly> assembly =
        assembler::AssembleDebuggerListing(listing);
    ASSERT_TRUE(assembly);
    EXPECT_EQ(assembly->format, DebuggerFormat::X64dbg);
    EXPECT_EQ(assembly->address, options.address);
    ASSERT_FALSE(assembly->result.error) << assembler::EnglishMessage(*assembly->result.error);
    EXPECT_TRUE(std::equal(slice.begin(), slice.end(), assembly->result.bytes.begin(),
                           assembly->result.bytes.end()));
  }
}

// objdump's own output of libc: headings, symbol lines and all.
TEST(DebuggerListing, ObjdumpOfLibcComesBack) {
#ifdef _WIN32
  GTEST_SKIP() << "objdump is a program of the build machine, not of Windows";
#endif
  const std::string path = FindLib32("libc.so.6");
  const std::optional<CodeSection> libc = Libc();
  ASSERT_TRUE(libc) << "needs Debian's i386 libc (libc6-i386)";
  for (const std::uint32_t offset : {0x1000u, 0x58000u, 0x9a000u}) {
    const std::uint32_t start = libc->address + offset;
    const std::uint32_t stop = start + 0x2000;
    char command[512];
    std::snprintf(command, sizeof command,
                  "objdump -d -M intel --start-address=0x%x --stop-address=0x%x '%s'", start, stop,
                  path.c_str());
    FILE* pipe = popen(command, "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      text.append(buffer, n);
    }
    ASSERT_EQ(pclose(pipe), 0) << "needs objdump (binutils)";
    SCOPED_TRACE(command);
    const std::optional<assembler::DebuggerAssembly> assembly =
        assembler::AssembleDebuggerListing(text);
    ASSERT_TRUE(assembly);
    EXPECT_EQ(assembly->format, DebuggerFormat::Objdump);
    ASSERT_FALSE(assembly->result.error) << assembler::EnglishMessage(*assembly->result.error);
    // objdump starts at the first instruction from --start-address and may
    // end past --stop-address.
    const std::vector<std::uint8_t>& bytes = assembly->result.bytes;
    ASSERT_GE(bytes.size(), stop - assembly->address);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(),
                           libc->bytes.begin() + (assembly->address - libc->address)));
  }
}

// Random small edits of each fixture: whatever they make of a line, the
// result is bytes or an error that names a line of the text and a column in
// it, never a crash or an exception.
TEST(DebuggerListing, RandomEditsGiveBytesOrAnErrorAtALine) {
  std::mt19937 random(22);
  const std::string alphabet = "|-:\t \n<>[]+,.;0123456789ABCDEFabcdefxpushmovretSHORT$/";
  for (const FormatRow& row : kFormats) {
    const std::string fixture = Fixture(row.file);
    for (int round = 0; round < 300; ++round) {
      std::string text = fixture;
      for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
        const std::size_t at = random() % text.size();
        switch (random() % 3) {
        case 0:
          text.erase(at, 1 + random() % 4);
          break;
        case 1:
          text.insert(at, 1, alphabet[random() % alphabet.size()]);
          break;
        default:
          text[at] = alphabet[random() % alphabet.size()];
          break;
        }
      }
      SCOPED_TRACE(text);
      const std::optional<assembler::DebuggerAssembly> assembly =
          assembler::AssembleDebuggerListing(text);
      if (!assembly || !assembly->result.error) {
        continue;
      }
      const assembler::AssemblyError& error = *assembly->result.error;
      const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
      EXPECT_GE(error.line, 1);
      EXPECT_LE(error.line, lines);
      EXPECT_GE(error.column, 1);
      EXPECT_LE(error.column, static_cast<int>(error.lineText.size()) + 1);
    }
  }
}

struct PlacementRow {
  std::string what;
  std::string text;
  assembler::AssemblyOptions options;
  std::vector<std::string> warnings;
};

TEST(Placement, BranchesOutOfCodePlacedNowhereAreSaid) {
  const std::vector<std::uint8_t> original = {0xE8, 0xFB, 0x0F, 0x40, 0x00};
  assembler::AssemblyOptions placed;
  placed.placed = true;
  assembler::AssemblyOptions withOriginal;
  withOriginal.original = std::span<const std::uint8_t>(original);
  const std::vector<PlacementRow> rows = {
      {"a call to a number",
       "nop\ncall 0x401000\n",
       {},
       {"warning: line 2: branch target 0x401000 lies outside the code: the bytes reach it only "
        "where the code starts at 0x0 (give --address where it will stand; where that is known "
        "only at run time, as for 置入代码, write 'mov eax, 0x401000' and 'call eax')"}},
      {"a conditional jump before the code: no register form of its own",
       "JZ 0xFFFFFFF0\n",
       {},
       {"warning: line 1: branch target 0xfffffff0 lies outside the code: the bytes reach it only "
        "where the code starts at 0x0 (give --address where it will stand; where that is known "
        "only at run time, as for 置入代码, branch on the opposite condition over 'mov eax, "
        "0xfffffff0' and 'jmp eax')"}},
      {"a jump, its name in capitals",
       "JMP 0x401000\n",
       {},
       {"warning: line 1: branch target 0x401000 lies outside the code: the bytes reach it only "
        "where the code starts at 0x0 (give --address where it will stand; where that is known "
        "only at run time, as for 置入代码, write 'mov eax, 0x401000' and 'jmp eax')"}},
      {"the code's start and end are in it", "jmp 0\njz 4\nret\n", {}, {}},
      {"a label", "call f\nf: ret\n", {}, {}},
      {"an address the user gave", "call 0x401000\n", placed, {}},
      {"an original", "call  0x401000\n", withOriginal, {}},
  };
  for (const PlacementRow& row : rows) {
    SCOPED_TRACE(row.what);
    const assembler::AssemblyResult result = assembler::Assemble(row.text, row.options);
    ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
    std::vector<std::string> warnings;
    for (const assembler::AssemblyWarning& warning : result.warnings) {
      warnings.push_back(assembler::EnglishMessage(warning));
    }
    EXPECT_EQ(warnings, row.warnings);
  }
}

} // namespace
} // namespace bytesetasm::testing
