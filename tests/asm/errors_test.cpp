// What the user sees when a line does not assemble: the first error with its
// line, column (in characters), the line's text and the reason, in English
// for the command line and in Chinese for the window; and the byte-set text.
#include "asm/assembler.h"
#include "core/byte_set_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bytesetasm::assembler {
namespace {

// A line that does not assemble followed by a comment of `length` characters.
std::string LongLine(std::size_t length) {
  // The text before the x's is 13 characters long, so LongLine(200) has 213 and its first 200 are
  // that text and 187 x's. All of it is ASCII, so cutting by bytes, as kLongLineQuote does with
  // substr, is the same as cutting by characters. The misspelt mnemonic at column 1 makes the line
  // fail whatever the length, and the length shows only in how the line is quoted.
  return "mvo eax, 1 ; " + std::string(length, 'x');
}

// The first 200 characters of a long LongLine, as messages quote it.
const std::string kLongLineQuote = LongLine(200).substr(0, 200) + "…";

// One source that must fail and the whole message it must give. The rows are plain brace lists, so
// the order of the fields matters: a new field goes at the end, or every row has to change with
// it.
struct ErrorRow {
  // May hold several lines, ended by \n or \r\n. The message quotes only the line at fault,
  // without its line ending, as the row with "nop\r\n" in front shows.
  std::string source;
  // Where the first instruction stands. Most rows use 0, but it decides the outcome of some: "push
  // L" at 0xFFFFFF7D puts L at 0xFFFFFF7F (-129) if the push takes 2 bytes, which needs the 5-byte
  // form, and at 0xFFFFFF82 (-126) if it takes 5, which fits the 2-byte form again. So neither
  // length agrees with itself.
  std::uint64_t address;
  // Position and reason, then a newline and the source line as written, blanks and comment
  // included. Lines and columns count from 1, and an unexpected end of line is placed one past the
  // last character: "mov eax," has 8 characters and reports column 9. A quoted token or line
  // longer than 200 characters is cut there and followed by "…".
  std::string englishMessage;
};

TEST(AssemblyErrors, FirstErrorWithLineColumnAndReason) {
  // The column points at the smallest part that can be blamed, counted in the line as typed: the
  // extra blank in "lea  ecx, [ebx+eax*0]" moves it from 15 to 16, both times onto the scaled
  // register. Where no single part is at fault, as in "mov al, ebx", it is the mnemonic's. Reach
  // is measured from the end of the jump: "jecxz 0x100" at 0 ends at 2 and would need a
  // displacement of 254, over the 127 a byte holds; "loop  0xfffffff0" at 0x100 ends at 0x102 and
  // would need -274, below -128.
  const std::vector<ErrorRow> rows = {
      {"mvo eax, 1", 0, "line 1, column 1: unknown instruction 'mvo'\nmvo eax, 1"},
      {"nop\r\nmov eax, 1 #", 0, "line 2, column 12: unexpected character '#'\nmov eax, 1 #"},
      {"mov eax, 汉字", 0, "line 1, column 10: unexpected character '汉'\nmov eax, 汉字"},
      {"; 注释\n  mov eax, 1 $", 0, "line 2, column 14: unexpected '$'\n  mov eax, 1 $"},
      {"mov eax, 0xZZ", 0, "line 1, column 10: invalid number '0xZZ'\nmov eax, 0xZZ"},
      {"mov eax, 0x", 0, "line 1, column 10: invalid number '0x'\nmov eax, 0x"},
      {"mov eax, 12h3", 0, "line 1, column 10: invalid number '12h3'\nmov eax, 12h3"},
      {"mov eax, 99999999999999999999", 0,
       "line 1, column 10: number out of range '99999999999999999999'\n"
       "mov eax, 99999999999999999999"},
      {"mov eax,", 0, "line 1, column 9: unexpected end of line\nmov eax,"},
      {"mov eax, [eax*3]", 0, "line 1, column 11: invalid memory operand\nmov eax, [eax*3]"},
      {"lea  ecx, [ebx+eax*0]", 0,
       "line 1, column 16: invalid memory operand\nlea  ecx, [ebx+eax*0]"},
      {"lea ecx, [ebx+eax*0]", 0,
       "line 1, column 15: invalid memory operand\nlea ecx, [ebx+eax*0]"},
      {"mov eax, [eax*0+5]", 0, "line 1, column 11: invalid memory operand\nmov eax, [eax*0+5]"},
      {"mov eax, [0*eax]", 0, "line 1, column 13: invalid memory operand\nmov eax, [0*eax]"},
      {"mov eax, [eax+eiz*3]", 0,
       "line 1, column 19: invalid memory operand\nmov eax, [eax+eiz*3]"},
      {"mov eax, [ecx+edx+ebx]", 0,
       "line 1, column 19: invalid memory operand\nmov eax, [ecx+edx+ebx]"},
      {"mov eax, word far [edi]", 0,
       "line 1, column 10: invalid memory operand\nmov eax, word far [edi]"},
      {"call word far eax", 0, "line 1, column 11: invalid memory operand\ncall word far eax"},
      {"mov eax", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "mov eax"},
      {"mov al, ebx", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "mov al, ebx"},
      {"fadd", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\nfadd"},
      {"db 256", 0, "line 1, column 4: number out of range '256'\ndb 256"},
      {"db -129", 0, "line 1, column 4: number out of range '-129'\ndb -129"},
      {"db 1, - 0x81", 0, "line 1, column 7: number out of range '- 0x81'\ndb 1, - 0x81"},
      {"db +256", 0, "line 1, column 4: number out of range '+256'\ndb +256"},
      // Immediates and size words that do not fit, named.
      {"mov al, 300", 0,
       "line 1, column 9: the immediate '300' does not fit in the size of the other operand\n"
       "mov al, 300"},
      {"cmp bl, 0x1234 ; x", 0,
       "line 1, column 9: the immediate '0x1234' does not fit in the size of the other operand\n"
       "cmp bl, 0x1234 ; x"},
      {"mov byte ptr [esp+0x55], 0x1234", 0,
       "line 1, column 26: the immediate '0x1234' does not fit in the size of the other operand\n"
       "mov byte ptr [esp+0x55], 0x1234"},
      {"push byte 0x1234", 0,
       "line 1, column 6: the value does not fit in the size written: 'byte 0x1234'\n"
       "push byte 0x1234"},
      {"add eax, byte 200", 0,
       "line 1, column 10: the value does not fit in the size written: 'byte 200'\n"
       "add eax, byte 200"},
      {"jmp word 0x10:0x12345", 0,
       "line 1, column 5: the value does not fit in the size written: 'word 0x10:0x12345'\n"
       "jmp word 0x10:0x12345"},
      {"mov eax, word 1", 0,
       "line 1, column 10: the size word 'word' is not an operand size of this instruction with "
       "these operands\nmov eax, word 1"},
      {"mov eax, byte 1", 0,
       "line 1, column 10: the size word 'byte' is not an operand size of this instruction with "
       "these operands\nmov eax, byte 1"},
      {"call word 0x1234", 0,
       "line 1, column 6: the size word 'word' is not an operand size of this instruction with "
       "these operands\ncall word 0x1234"},
      {"push qword 1", 0,
       "line 1, column 6: the size word 'qword' is not an operand size of this instruction with "
       "these operands\npush qword 1"},
      {"a: nop\nlea eax, a", 0,
       "line 2, column 10: 'lea' needs a memory operand: write the address in brackets ([label])\n"
       "lea eax, a"},
      {"mov eax, [word 0x10000]", 0,
       "line 1, column 11: the size word 'word' in brackets asks for a displacement this address "
       "cannot have (byte: -128 to 127 after a register; word: 16-bit registers or an address "
       "below 0x10000)\nmov eax, [word 0x10000]"},
      {"mov eax, [word eax]", 0,
       "line 1, column 11: the size word 'word' in brackets asks for a displacement this address "
       "cannot have (byte: -128 to 127 after a register; word: 16-bit registers or an address "
       "below 0x10000)\nmov eax, [word eax]"},
      {"mov eax, [byte eax+0x1000]", 0,
       "line 1, column 11: the size word 'byte' in brackets asks for a displacement this address "
       "cannot have (byte: -128 to 127 after a register; word: 16-bit registers or an address "
       "below 0x10000)\nmov eax, [byte eax+0x1000]"},
      // A label that would read as a register, size word, prefix or mnemonic.
      {"eax: nop\njmp eax", 0,
       "line 1, column 1: label 'eax' is named like a register, size word, prefix or "
       "instruction; choose another name\neax: nop"},
      {"x: Mov: nop", 0,
       "line 1, column 4: label 'Mov' is named like a register, size word, prefix or "
       "instruction; choose another name\nx: Mov: nop"},
      {"dword: nop", 0,
       "line 1, column 1: label 'dword' is named like a register, size word, prefix or "
       "instruction; choose another name\ndword: nop"},
      // Characters that look like blanks, named by escapes.
      {"mov eax,\u00a01", 0, "line 1, column 9: unexpected character '\\u00a0'\nmov eax,\u00a01"},
      {"mov\u2003eax, 1", 0, "line 1, column 4: unexpected character '\\u2003'\nmov\u2003eax, 1"},
      {"nop\u2028", 0, "line 1, column 4: unexpected character '\\u2028'\nnop\u2028"},
      {"mov eax, 'ab", 0, "line 1, column 10: unexpected character '''\nmov eax, 'ab"},
      // GNU as reads "a" as a symbol's name, NASM as a character.
      {"mov al, \"a\"", 0, "line 1, column 9: unexpected '\"a\"'\nmov al, \"a\""},
      {"mov eax, (1+2", 0, "line 1, column 14: unexpected end of line\nmov eax, (1+2"},
      {"jmp 0x100000000", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "jmp 0x100000000"},
      {"mov eax, [eax+0x100000000]", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "mov eax, [eax+0x100000000]"},
      {"jecxz 0x100", 0, "line 1, column 7: branch target out of reach\njecxz 0x100"},
      {"loop  0xfffffff0", 0x100, "line 1, column 7: branch target out of reach\nloop  0xfffffff0"},
      {"jmp nowhere", 0, "line 1, column 5: undefined label 'nowhere'\njmp nowhere"},
      {"a: nop\na: nop", 0, "line 2, column 1: label 'a' is already defined\na: nop"},
      {"l: jmp l\nbogus eax", 0, "line 2, column 1: unknown instruction 'bogus'\nbogus eax"},
      {"jmp t\nt: t: nop", 0, "line 2, column 4: label 't' is already defined\nt: t: nop"},
      {"jmp t\nt: bogus", 0, "line 2, column 4: unknown instruction 'bogus'\nt: bogus"},
      {"jmp t\nt: nop #", 0, "line 2, column 8: unexpected character '#'\nt: nop #"},
      {"jmp t\nbogus\nt: nop", 0, "line 2, column 1: unknown instruction 'bogus'\nbogus"},
      {"jmp t\nt: nop\nt: nop\nbogus", 0, "line 3, column 1: label 't' is already defined\nt: nop"},
      {"jmp u\nbogus\nt: nop", 0, "line 1, column 5: undefined label 'u'\njmp u"},
      {"jmp missing\nbogus eax", 0, "line 1, column 5: undefined label 'missing'\njmp missing"},
      // A label's value that takes its line's immediate to 8 bits when the
      // line is long and to 32 bits when it is short: the line still
      // changing is named at its operand.
      {"push L-131\nL:", 0, "line 1, column 6: the branch layout does not settle\npush L-131"},
      {"push L\nL:", 0xFFFFFF7D, "line 1, column 6: the branch layout does not settle\npush L"},
      {"nop\nx: jmp y\nadd eax, L-136\nL:\ny: ret", 0,
       "line 3, column 10: the branch layout does not settle\nadd eax, L-136"},
      // A memory operand whose size nothing fixes.
      {"inc [eax]", 0,
       "line 1, column 5: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\ninc [eax]"},
      {"inc  [eax]", 0,
       "line 1, column 6: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\ninc  [eax]"},
      {"mov [eax], 1", 0,
       "line 1, column 5: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\nmov [eax], 1"},
      {"movzx eax, [ebx]", 0,
       "line 1, column 12: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\nmovzx eax, [ebx]"},
      {"movsx eax, [ebx + 4]", 0,
       "line 1, column 12: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\nmovsx eax, [ebx + 4]"},
      {"push [eax]", 0,
       "line 1, column 6: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\npush [eax]"},
      {"pop [eax]", 0,
       "line 1, column 5: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\npop [eax]"},
      {"fld [eax]", 0,
       "line 1, column 5: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\nfld [eax]"},
      {"fild [esp]", 0,
       "line 1, column 6: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\nfild [esp]"},
      {"shl [eax], 1", 0,
       "line 1, column 5: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\nshl [eax], 1"},
      {"test fs:[eax], 1", 0,
       "line 1, column 6: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\ntest fs:[eax], 1"},
      {"nop [eax]", 0,
       "line 1, column 5: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\nnop [eax]"},
      {"hint_nop5 [eax]", 0,
       "line 1, column 11: the memory operand's size is ambiguous: write a size word such as "
       "dword ptr\nhint_nop5 [eax]"},
      {"vcvtpd2dq xmm0, [eax]", 0,
       "line 1, column 17: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\nvcvtpd2dq xmm0, [eax]"},
      {"crc32 eax, [ebx]", 0,
       "line 1, column 12: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\ncrc32 eax, [ebx]"},
      {"lock inc [eax]", 0,
       "line 1, column 10: the memory operand's size is ambiguous: write a size word such as dword "
       "ptr\nlock inc [eax]"},
      // Decorations only where they can belong, each at most once.
      {"nop {k1}", 0, "line 1, column 5: unexpected '{k1}'\nnop {k1}"},
      {"nop {z}", 0, "line 1, column 5: unexpected '{z}'\nnop {z}"},
      {"ret {1to16}", 0, "line 1, column 5: unexpected '{1to16}'\nret {1to16}"},
      {"vaddps zmm0 {k1} {k2}, zmm1, zmm2", 0,
       "line 1, column 18: unexpected '{k2}'\nvaddps zmm0 {k1} {k2}, zmm1, zmm2"},
      {"vaddps zmm0 {k1}{z}{z}, zmm1, zmm2", 0,
       "line 1, column 20: unexpected '{z}'\nvaddps zmm0 {k1}{z}{z}, zmm1, zmm2"},
      {"vaddps zmm0, zmm1, dword ptr [eax]{1to16}{1to16}", 0,
       "line 1, column 42: unexpected '{1to16}'\n"
       "vaddps zmm0, zmm1, dword ptr [eax]{1to16}{1to16}"},
      {"vaddps zmm0, zmm1, zmm2, {rn-sae}, {rz-sae}", 0,
       "line 1, column 36: unexpected '{rz-sae}'\nvaddps zmm0, zmm1, zmm2, {rn-sae}, {rz-sae}"},
      {"vaddps zmm0 {k9}, zmm1, zmm2", 0,
       "line 1, column 13: unexpected '{k9}'\nvaddps zmm0 {k9}, zmm1, zmm2"},
      // A word in braces in front that is no pseudo-prefix.
      {"{disp9} mov eax, [eax]", 0,
       "line 1, column 1: unexpected '{disp9}'\n{disp9} mov eax, [eax]"},
      {"{evex} {sae} vaddps zmm0, zmm1, zmm2", 0,
       "line 1, column 8: unexpected '{sae}'\n{evex} {sae} vaddps zmm0, zmm1, zmm2"},
      {"vaddps zmm0, {z}, zmm1", 0, "line 1, column 14: unexpected '{z}'\nvaddps zmm0, {z}, zmm1"},
      {"vaddps zmm0 { k1 , zmm1, zmm2", 0,
       "line 1, column 18: unexpected ','\nvaddps zmm0 { k1 , zmm1, zmm2"},
      {"push eax {k1}", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "push eax {k1}"},
      {"vaddps zmm0, zmm1 {k1}, zmm2", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "vaddps zmm0, zmm1 {k1}, zmm2"},
      {"vaddps zmm0, zmm1, zmm2 {1to16}", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "vaddps zmm0, zmm1, zmm2 {1to16}"},
      {"nop {sae}", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\nnop {sae}"},
      {"vfmaddsubps  ymm0, ymm3, ymm14, ymm1", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "vfmaddsubps  ymm0, ymm3, ymm14, ymm1"},
      // NASM's qword is the VEX form's only; the SSE and EVEX forms read a
      // dword, as NASM has them.
      {"cmpeqss xmm2, qword [eax]", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "cmpeqss xmm2, qword [eax]"},
      {"vcmpeqss k2, xmm6, qword [eax]", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "vcmpeqss k2, xmm6, qword [eax]"},
      {"vexp2pd zmm6, qword ptr [eax]{1to16}", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "vexp2pd zmm6, qword ptr [eax]{1to16}"},
      {"hint_nop5 eax", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "hint_nop5 eax"},
      // MPX takes no 16-bit addresses; the encoder has no bndstx or bndldx.
      {"bndmov bnd1, [di]", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "bndmov bnd1, [di]"},
      {"bndstx [ebp], bnd1", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "bndstx [ebp], bnd1"},
      // Written as Capstone writes, but Capstone prints these bytes as
      // and  esp, 0xfffffff0: the text is taken to be another line's.
      {"and  esp, -0x10", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "and  esp, -0x10"},
      {"lock xacquire mov eax, ebx", 0,
       "line 1, column 1: no encoding of this instruction gives back the written text\n"
       "lock xacquire mov eax, ebx"},
      // A long number and a long line are quoted shortened.
      {"mov eax, " + std::string(300, '9'), 0,
       "line 1, column 10: number out of range '" + std::string(200, '9') + "…'\nmov eax, " +
           std::string(191, '9') + "…"},
      {LongLine(1000000), 0, "line 1, column 1: unknown instruction 'mvo'\n" + kLongLineQuote},
  };
  // Taken by reference, since the last row holds a source of over a million characters that a copy
  // would duplicate. The rows are independent of each other, so their order has no effect on the
  // results.
  for (const ErrorRow& row : rows) {
    // All rows fail on the same few lines below, so without the trace a failure would not tell
    // which row it came from. It lasts for one turn of the loop. A failure in the long-line row
    // prints its whole source.
    SCOPED_TRACE(row.source);
    // The address is passed on for each row because reach and label values depend on it.
    const AssemblyResult result = Assemble(row.source, row.address);
    // Must come before the message is built, which dereferences the error. As a fatal check it
    // leaves the whole test, so a row that unexpectedly assembles also keeps the rows after it
    // from running.
    ASSERT_TRUE(result.error);
    // Compares the complete text, so a change to the wording of one reason has to be carried into
    // each row that expects it. Being non-fatal, it lets the remaining rows run, and one run shows
    // all the messages that differ.
    EXPECT_EQ(EnglishMessage(*result.error), row.englishMessage);
    // A failure gives no partial output: in "nop\r\nmov eax, 1 #" the first line is fine by
    // itself, yet its byte must not be returned. A caller can therefore not mistake the start of a
    // failed text for a result.
    EXPECT_TRUE(result.bytes.empty());
  }
}

TEST(AssemblyErrors, ChineseMessageNamesLineColumnReasonAndText) {
  // Pairs of source and message, with no address. The comma and colon around the position are the
  // full-width ones, while the quotes around a token are plain ASCII, so an edited row has to keep
  // both kinds. The "push L-131" row cannot settle: with a 2-byte push L is 2 and the value -129,
  // too low for 8 bits; with a 5-byte push L is 5 and the value -126, which fits them.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"nop\nmvo eax, 1", "第 2 行，第 1 列：未知指令 'mvo'\nmvo eax, 1"},
      {"mov eax, 汉", "第 1 行，第 10 列：无法识别的字符 '汉'\nmov eax, 汉"},
      {"mov eax,", "第 1 行，第 9 列：行意外结束\nmov eax,"},
      {"jecxz 0x100", "第 1 行，第 7 列：跳转目标超出范围\njecxz 0x100"},
      {"jmp x", "第 1 行，第 5 列：未定义的标号 'x'\njmp x"},
      {"push L-131\nL:", "第 1 行，第 6 列：跳转布局无法确定\npush L-131"},
      {"mov eax", "第 1 行，第 1 列：该指令无法按所写的形式编码\nmov eax"},
      {"inc [eax]", "第 1 行，第 5 列：内存操作数的大小不明确，请写出 dword ptr 等大小\ninc [eax]"},
      {LongLine(1000000), "第 1 行，第 1 列：未知指令 'mvo'\n" + kLongLineQuote},
  };
  // Binds by reference, so the long source of the last row is not copied here either.
  for (const auto& [source, message] : rows) {
    SCOPED_TRACE(source);
    // Leaves the address to the default argument, and some rows lean on it: "jecxz 0x100" is out
    // of reach only from a start that leaves the target more than 127 bytes past the end of the
    // 2-byte jump, as 0 does.
    const AssemblyResult result = Assemble(source);
    // Fatal for the same reason as in the English test: the next line dereferences the error.
    ASSERT_TRUE(result.error);
    // The bytes are not looked at here; that they are empty after an error is checked by the
    // English test alone.
    EXPECT_EQ(ChineseMessage(*result.error), message);
  }
}

// Fixes the exact spacing of the text: one blank inside each brace, and a comma with one blank
// between values. Each case covers a different way in which joining the values could go wrong.
TEST(ByteSetText, DecimalValuesBetweenBraces) {
  // No values leave a single blank between the braces. Writing an opening "{ " and a closing " }"
  // around nothing would give two, so the empty set needs its own care.
  EXPECT_EQ(FormatByteSet(std::vector<std::uint8_t>{}), "{ }");
  // A single value gets no separator, neither before nor after it.
  EXPECT_EQ(FormatByteSet(std::vector<std::uint8_t>{85}), "{ 85 }");
  // Commas stand only between values, with none after the last. 139 and 236 are above 127, so they
  // also show that the bytes are read as unsigned: as signed ones they would print as -117 and
  // -20.
  EXPECT_EQ(FormatByteSet(std::vector<std::uint8_t>{85, 139, 236}), "{ 85, 139, 236 }");
  // Both ends of a byte's range. 0 is printed like any other value and does not end the list, and
  // 255 does not turn into -1. Both come out as digits, which a std::uint8_t written straight to a
  // stream would not, since streams treat it as a character.
  EXPECT_EQ(FormatByteSet(std::vector<std::uint8_t>{0, 255}), "{ 0, 255 }");
}

} // namespace
} // namespace bytesetasm::assembler
