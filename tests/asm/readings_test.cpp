// Where the dialects read a spelling differently, one reading is taken and a
// warning names it and the other: a bare label as an operand (NASM's
// address, GNU as' memory), a number with a leading zero (NASM's decimal,
// GNU as' octal), the digits before objdump's <symbol> (hex) and the
// full-width blank and comma of Chinese input methods. The unambiguous
// spellings assemble without a warning.
#include "asm/assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace bytesetasm::testing {
namespace {

struct ReadingRow {
  std::string source;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> warnings; // English messages
};

TEST(Readings, TheReadingTakenIsNamed) {
  const std::string bareA =
      "warning: line 2: 'a' is read as the label's address, an immediate, as NASM reads it; GNU "
      "as and MASM read the memory at the label (write 'offset a' for the address, '[a]' for the "
      "memory)";
  const std::vector<ReadingRow> rows = {
      {"a: nop\nmov eax, a", {0x90, 0xB8, 0, 0, 0, 0}, {bareA}},
      {"a: nop\npush a", {0x90, 0x6A, 0}, {bareA}},
      {"a: nop\nmov eax, a+4", {0x90, 0xB8, 4, 0, 0, 0}, {bareA}},
      // The spellings every dialect reads alike.
      {"a: nop\nmov eax, offset a", {0x90, 0xB8, 0, 0, 0, 0}, {}},
      {"a: nop\nmov eax, OFFSET a+4", {0x90, 0xB8, 4, 0, 0, 0}, {}},
      {"a: nop\nmov eax, [a]", {0x90, 0xA1, 0, 0, 0, 0}, {}},
      {"a: nop\njmp a", {0x90, 0xEB, 0xFD}, {}},
      {"a: nop\nloop a", {0x90, 0xE2, 0xFD}, {}},
      {"mov eax, 0777",
       {0xB8, 0x09, 0x03, 0, 0},
       {"warning: line 1: '0777' is read as decimal, as NASM reads it; GNU as reads a number "
        "with a leading 0 as octal (drop the 0 for decimal, write 0o for octal)"}},
      {"db 010, 0x10",
       {10, 16},
       {"warning: line 1: '010' is read as decimal, as NASM reads it; GNU as reads a number "
        "with a leading 0 as octal (drop the 0 for decimal, write 0o for octal)"}},
      {"mov eax, [ebx+08]",
       {0x8B, 0x43, 0x08},
       {"warning: line 1: '08' is read as decimal, as "
        "NASM reads it; GNU as reads a number with a "
        "leading 0 as octal (drop the 0 for decimal, "
        "write 0o for octal)"}},
      {"mov eax, 0FFh", {0xB8, 0xFF, 0, 0, 0}, {}},
      {"mov eax, 0o777", {0xB8, 0xFF, 0x01, 0, 0}, {}},
      {"mov eax, 0x0777", {0xB8, 0x77, 0x07, 0, 0}, {}},
      {"mov eax, 0", {0xB8, 0, 0, 0, 0}, {}},
      {"jmp 10 <x>",
       {0xEB, 0x0E},
       {"warning: line 1: '10' before objdump's <symbol> is read as hex 0x10, as objdump prints "
        "addresses; without the <symbol> it is decimal (write 0x10 or 10 without the symbol to "
        "say which)"}},
      {"jmp 1f <x+0x1f>", {0xEB, 0x1D}, {}},
      {"jmp 10", {0xEB, 0x08}, {}},
      // The warning names the full-width characters the line has, no other.
      {"mov\u3000eax\uFF0C 1",
       {0xB8, 1, 0, 0, 0},
       {"warning: line 1: the full-width blank (U+3000) and comma (U+FF0C) of this line are read "
        "as a blank and a comma"}},
      {"imul eax\uFF0C ebx\uFF0C 5",
       {0x6B, 0xC3, 0x05},
       {"warning: line 1: the full-width comma (U+FF0C) of this line is read as a comma"}},
      {"mov\u3000eax, 1",
       {0xB8, 1, 0, 0, 0},
       {"warning: line 1: the full-width blank (U+3000) of this line is read as a blank"}},
      {"mov eax\uFF0C\u30001",
       {0xB8, 1, 0, 0, 0},
       {"warning: line 1: the full-width blank (U+3000) and comma (U+FF0C) of this line are read "
        "as a blank and a comma"}},
      {"mov eax, 1 ; \u3000\uFF0C", {0xB8, 1, 0, 0, 0}, {}},
      {"int 3",
       {0xCD, 0x03},
       {"warning: line 1: 'int 3' is written as CD 03, as NASM writes it; GNU as writes CC, the "
        "int3 instruction (write int3 for CC)"}},
      {"int3", {0xCC}, {}},
      {"int 0x80", {0xCD, 0x80}, {}},
  };
  // Placed where written, so that the targets past the code's end (jmp 10)
  // are no question of placement here.
  assembler::AssemblyOptions placed;
  placed.placed = true;
  for (const ReadingRow& row : rows) {
    SCOPED_TRACE(row.source);
    const assembler::AssemblyResult result = assembler::Assemble(row.source, placed);
    ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
    EXPECT_EQ(result.bytes, row.bytes);
    std::vector<std::string> warnings;
    for (const assembler::AssemblyWarning& w : result.warnings) {
      warnings.push_back(assembler::EnglishMessage(w));
    }
    EXPECT_EQ(warnings, row.warnings);
  }
}

// The window's box says the same in Chinese, naming only what the line has.
TEST(Readings, FullWidthWarningInChinese) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"mov eax\uFF0C 1", "警告：第 1 行：本行的全角逗号（U+FF0C）按半角逗号读取"},
      {"mov\u3000eax, 1", "警告：第 1 行：本行的全角空格（U+3000）按半角空格读取"},
      {"mov\u3000eax\uFF0C 1",
       "警告：第 1 行：本行的全角空格（U+3000）和全角逗号（U+FF0C）按半角空格和逗号读取"},
  };
  for (const auto& [source, message] : rows) {
    const assembler::AssemblyResult result = assembler::Assemble(source);
    ASSERT_FALSE(result.error) << source;
    ASSERT_EQ(result.warnings.size(), 1u) << source;
    EXPECT_EQ(assembler::ChineseMessage(result.warnings[0]), message);
  }
}

// A line met again is read again, so that each one warns.
TEST(Readings, EveryLineWarns) {
  const assembler::AssemblyResult result = assembler::Assemble("mov eax, 010\nmov eax, 010\n");
  ASSERT_FALSE(result.error);
  ASSERT_EQ(result.warnings.size(), 2u);
  EXPECT_EQ(result.warnings[0].line, 1);
  EXPECT_EQ(result.warnings[1].line, 2);
}

} // namespace
} // namespace bytesetasm::testing
