// Intel syntax as people write it: any letter case and spacing, size words
// left out where the other operand fixes the size, numbers in every base,
// condition-code aliases, data lines and comments.
#include "tests/asm/listing_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

// Case, tabs and spaces must not change the bytes. A displacement of -8 becomes the single byte
// 0xF8 with or without spaces around the minus sign.
TEST(HandwrittenForms, LetterCaseAndSpacing) {
  // Where two encodings exist, the rows fix which one is chosen: mov between registers uses 0x89,
  // though 0x8B could express it too. The index may be written before the base and the scale
  // before the register: [4*esi+ebx] and [ebx+esi*4+0x10] share the byte 0xB3 for ebx + esi*4, and
  // the second adds its displacement 0x10.
  ExpectRows(
      {
          {"MOV EAX, EBX", 0, {0x89, 0xD8}},
          {"mov eax,[ebp-8]", 0, {0x8B, 0x45, 0xF8}},
          {"  mov\teax , [ ebp + 8 ]  ", 0, {0x8B, 0x45, 0x08}},
          {"Mov Eax, Dword Ptr [EBP - 8]", 0, {0x8B, 0x45, 0xF8}},
          {"mov eax, [ebx+esi*4+0x10]", 0, {0x8B, 0x44, 0xB3, 0x10}},
          {"mov eax, [4*esi+ebx]", 0, {0x8B, 0x04, 0xB3}},
          {"lea eax, [eax+eax*2]", 0, {0x8D, 0x04, 0x40}},
          {"PUSH EBP", 0, {0x55}},
      },
      ListsBack::No);
}

// A register operand settles the size: cx in mov [ebp-2], cx brings the 0x66 prefix. In movzx eax,
// byte ptr [ecx] the word must stay, since eax does not tell whether a byte or a word is read;
// without it the line is an error.
TEST(HandwrittenForms, SizeWordLeftOutWhereTheOtherOperandFixesIt) {
  // A broadcast reads one dword and repeats it, where the plain form reads all 64 bytes. The two
  // vaddps rows with [eax] differ by that one bit: 0x48 without {1to16}, 0x58 with it.
  ExpectRows(
      {
          {"mov [eax], ebx", 0, {0x89, 0x18}},
          {"mov al, [esi]", 0, {0x8A, 0x06}},
          {"mov [ebp-2], cx", 0, {0x66, 0x89, 0x4D, 0xFE}},
          {"movzx eax, byte ptr [ecx]", 0, {0x0F, 0xB6, 0x01}},
          {"inc dword ptr [eax]", 0, {0xFF, 0x00}},
          {"mov byte ptr [eax], 1", 0, {0xC6, 0x00, 0x01}},
          {"mov eax, ptr [ecx]", 0, {0x8B, 0x01}},
          {"mov eax, fs:[0x30]", 0, {0x64, 0xA1, 0x30, 0x00, 0x00, 0x00}},
          {"movaps xmm0, [eax]", 0, {0x0F, 0x28, 0x00}},
          {"xsave [eax]", 0, {0x0F, 0xAE, 0x20}},
          // Nothing to choose from: one size only, or sizes that print alike.
          {"lea eax, [ebx]", 0, {0x8D, 0x03}},
          {"lea ax, [ebx]", 0, {0x66, 0x8D, 0x03}},
          {"lgdt [eax]", 0, {0x0F, 0x01, 0x10}},
          {"invlpg [eax]", 0, {0x0F, 0x01, 0x38}},
          {"bound eax, [ecx]", 0, {0x62, 0x01}},
          {"prefetcht0 [eax]", 0, {0x0F, 0x18, 0x08}},
          {"clflush [eax]", 0, {0x0F, 0xAE, 0x38}},
          {"fldenv [eax]", 0, {0xD9, 0x20}},
          {"fnsave [eax]", 0, {0xDD, 0x30}},
          {"fldcw [eax]", 0, {0xD9, 0x28}},
          {"ljmp [eax]", 0, {0xFF, 0x28}},
          {"lds eax, [ebx]", 0, {0xC5, 0x03}},
          {"cmpxchg8b [eax]", 0, {0x0F, 0xC7, 0x08}},
          {"setz [eax]", 0, {0x0F, 0x94, 0x00}},
          {"mov [eax], ds", 0, {0x8C, 0x18}},
          {"movd xmm0, [eax]", 0, {0x66, 0x0F, 0x6E, 0x00}},
          {"vbroadcastss ymm0, [eax]", 0, {0xC4, 0xE2, 0x7D, 0x18, 0x00}},
          {"vaddps zmm0, zmm1, [eax]", 0, {0x62, 0xF1, 0x74, 0x48, 0x58, 0x00}},
          {"vaddps zmm0, zmm1, [eax]{1to16}", 0, {0x62, 0xF1, 0x74, 0x58, 0x58, 0x00}},
          // A near indirect branch goes to a dword, as every assembler takes it.
          {"jmp [eax]", 0, {0xFF, 0x20}},
          {"call [ebx+4]", 0, {0xFF, 0x53, 0x04}},
          {"vblendvps ymm0, ymm1, [eax], ymm3", 0, {0xC4, 0xE3, 0x75, 0x4A, 0x00, 0x30}},
      },
      ListsBack::No);
}

// The spelling of a number does not affect the choice of encoding, its value does. 31, 0x1F and
// 1Fh give the same bytes, and -1 and 4294967295 are the same 32 bits.
TEST(HandwrittenForms, NumbersInEveryBase) {
  // A small value takes the form with one sign-extended byte where the instruction has one: add
  // esp, -8 ends in 0xF8 and push 100 in 0x64, while mov eax, 31 still spends four bytes. The rows
  // with two spaces after the mnemonic resemble listing text but hold handwritten numbers, so push
  // 10 must mean ten, 0x0A, and not sixteen.
  ExpectRows(
      {
          {"mov eax, 31", 0, {0xB8, 0x1F, 0x00, 0x00, 0x00}},
          {"mov eax, 0x1F", 0, {0xB8, 0x1F, 0x00, 0x00, 0x00}},
          {"mov eax, 1Fh", 0, {0xB8, 0x1F, 0x00, 0x00, 0x00}},
          {"mov al, 0FFh", 0, {0xB0, 0xFF}},
          {"mov eax, -1", 0, {0xB8, 0xFF, 0xFF, 0xFF, 0xFF}},
          {"mov eax, 4294967295", 0, {0xB8, 0xFF, 0xFF, 0xFF, 0xFF}},
          {"mov eax, 0FFFFFFFFh", 0, {0xB8, 0xFF, 0xFF, 0xFF, 0xFF}},
          {"mov eax, 0X1f", 0, {0xB8, 0x1F, 0x00, 0x00, 0x00}},
          {"add esp, -8", 0, {0x83, 0xC4, 0xF8}},
          {"sub esp, 12", 0, {0x83, 0xEC, 0x0C}},
          {"and esp, -16", 0, {0x83, 0xE4, 0xF0}},
          {"mov eax, [ebp-0Ch]", 0, {0x8B, 0x45, 0xF4}},
          {"push 100", 0, {0x6A, 0x64}},
          {"push  10", 0, {0x6A, 0x0A}},
          {"add  esp, -0x8", 0, {0x83, 0xC4, 0xF8}},
          {"mov  eax, dword ptr [ebp - 12]", 0, {0x8B, 0x45, 0xF4}},
      },
      ListsBack::No);
}

// Aliases share one condition number, so jz and je both give 0x74, and jc and jnae both give 0x72.
TEST(HandwrittenForms, ConditionCodeAliases) {
  // The jumps sit at 0 and are two bytes long, so the target 0x10 is stored as 0x10 - 2 = 0x0E;
  // loopz 0 goes back to its own start, -2 or 0xFE.
  ExpectRows(
      {
          {"jz 0x10", 0, {0x74, 0x0E}},
          {"je 0x10", 0, {0x74, 0x0E}},
          {"jnb 0x10", 0, {0x73, 0x0E}},
          {"jae 0x10", 0, {0x73, 0x0E}},
          {"jc 0x10", 0, {0x72, 0x0E}},
          {"jnae 0x10", 0, {0x72, 0x0E}},
          {"jpe 0x10", 0, {0x7A, 0x0E}},
          {"jnle 0x10", 0, {0x7F, 0x0E}},
          {"setz al", 0, {0x0F, 0x94, 0xC0}},
          {"setnz cl", 0, {0x0F, 0x95, 0xC1}},
          {"cmovnz eax, ebx", 0, {0x0F, 0x45, 0xC3}},
          {"cmova eax, ebx", 0, {0x0F, 0x47, 0xC3}},
          {"loopz 0", 0, {0xE1, 0xFE}},
          {"repz cmpsb", 0, {0xF3, 0xA6}},
      },
      ListsBack::No);
}

// Forms with operands left out take their usual ones: faddp alone equals faddp st(1), st(0), and
// fxch alone exchanges with st(1).
TEST(HandwrittenForms, StringX87FarAndVectorForms) {
  // A far pointer is written selector first but stored offset first: 0x10:0x20 becomes 20 00 00
  // 00, then 10 00, and jmp with such a pair means the same as ljmp. In the masked vaddps rows,
  // {k1} adds 1 to 0x48, {z} adds 0x80 and the broadcast 0x10, giving 0xC9 and 0x59.
  ExpectRows(
      {
          {"stosd", 0, {0xAB}},
          {"rep movsb", 0, {0xF3, 0xA4}},
          {"lodsw", 0, {0x66, 0xAD}},
          {"fadd st(0), st(1)", 0, {0xD8, 0xC1}},
          {"faddp st(1), st(0)", 0, {0xDE, 0xC1}},
          {"fld st(1)", 0, {0xD9, 0xC1}},
          {"fxch", 0, {0xD9, 0xC9}},
          {"fcomp", 0, {0xD8, 0xD9}},
          {"faddp", 0, {0xDE, 0xC1}},
          {"fdivrp", 0, {0xDE, 0xF1}},
          {"fld qword ptr [eax]", 0, {0xDD, 0x00}},
          {"ljmp 0x10:0x20", 0, {0xEA, 0x20, 0x00, 0x00, 0x00, 0x10, 0x00}},
          {"jmp 0x10:0x20", 0, {0xEA, 0x20, 0x00, 0x00, 0x00, 0x10, 0x00}},
          {"call 8:0x12345678", 0, {0x9A, 0x78, 0x56, 0x34, 0x12, 0x08, 0x00}},
          {"retf", 0, {0xCB}},
          {"retf 4", 0, {0xCA, 0x04, 0x00}},
          {"vaddps zmm0 {k1} {z}, zmm1, zmm2", 0, {0x62, 0xF1, 0x74, 0xC9, 0x58, 0xC2}},
          {"vaddps zmm0 {k1}, zmm1, dword ptr [eax]{1to16}",
           0,
           {0x62, 0xF1, 0x74, 0x59, 0x58, 0x00}},
          {"cmpltps xmm0, xmm1", 0, {0x0F, 0xC2, 0xC1, 0x01}},
          {"cmpps xmm0, xmm1, 1", 0, {0x0F, 0xC2, 0xC1, 0x01}},
          {"vcmpps ymm0, ymm1, ymm2, 0x1d", 0, {0xC5, 0xF4, 0xC2, 0xC2, 0x1D}},
      },
      ListsBack::No);
}

// Text without instructions is valid and gives no bytes, not an error. In data lines -1 and 255
// are the same byte, 0xFF.
TEST(HandwrittenForms, DataLinesCommentsAndBlankLines) {
  ExpectRows(
      {
          {"db 1, 2, 0FFh", 0, {0x01, 0x02, 0xFF}},
          {".byte 0x04", 0, {0x04}},
          {"DB -1, 255", 0, {0xFF, 0xFF}},
          {"; only a comment", 0, {}},
          {"", 0, {}},
          {"\r\n\r\n", 0, {}},
          {"nop ; no operation\r\n\r\n  ret  \r\n", 0, {0x90, 0xC3}},
          {"push ebp\nmov ebp, esp\nxor eax, eax\npop ebp\nret",
           0,
           {0x55, 0x89, 0xE5, 0x31, 0xC0, 0x5D, 0xC3}},
      },
      ListsBack::No);
}

// A line may be as long as it likes: a data line of thousands of values, a
// sum of many terms in an address or an immediate.
TEST(HandwrittenForms, LinesOfAnyLength) {
  // The list starts with a value so that each later one can bring its own comma; the loop
  // therefore begins at 1.
  std::string data = "db 0";
  std::vector<std::uint8_t> values = {0};
  for (int i = 1; i < 3000; ++i) {
    // Reduced to 0 to 255, because db refuses 256 and above. The cast on the next line wraps the
    // same way: 300 is written as 44 and expected as 44.
    data += ", " + std::to_string(i % 256);
    values.push_back(static_cast<std::uint8_t>(i));
  }
  std::string address = "lea eax, [ebx";
  std::string immediate = "mov eax, 0";
  // Sixty ones add up to 0x3C, which still fits a one-byte displacement, so the lea stays three
  // bytes long. More than 127 terms would change the expected encoding.
  for (int i = 0; i < 60; ++i) {
    address += " + 1";
    immediate += "+1";
  }
  address += "]";
  ExpectRows(
      {
          {data, 0, values},
          {address, 0, {0x8D, 0x43, 0x3C}},
          {immediate, 0, {0xB8, 0x3C, 0x00, 0x00, 0x00}},
      },
      ListsBack::No);
}

// The instructions of a line follow each other's addresses: a numeric target
// is absolute, counted from the first instruction's address.
TEST(HandwrittenForms, NumericTargetsAreAbsoluteFromTheFirstAddress) {
  // A distance counts from the end of the branch. In nop, jmp 0 the jump covers bytes 1 and 2 and
  // ends at 3, so it stores -3, 0xFD. The call at 0x401000 ends at 0x401005 and stores 0x0B.
  ExpectRows(
      {
          {"nop\njmp 0", 0, {0x90, 0xEB, 0xFD}},
          {"call 0x401010", 0x401000, {0xE8, 0x0B, 0x00, 0x00, 0x00}},
          {"nop\nnop\njne 0x401000", 0x401000, {0x90, 0x90, 0x75, 0xFC}},
          // The same branch text at another address is another encoding.
          {"jmp 0x10\njmp 0x10\nloop 0x10\nloop 0x10",
           0,
           {0xEB, 0x0E, 0xEB, 0x0C, 0xE2, 0x0A, 0xE2, 0x08}},
      },
      ListsBack::No);
}

} // namespace
} // namespace bytesetasm::testing
