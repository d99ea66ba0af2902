// Lines the encoder library gets wrong or cannot do on its own, by kind of
// fault. Each row is a line as the listing prints it, the address it stands
// at and the bytes it must give; the bytes must also list as the line again.
#include "tests/asm/listing_check.h"

#include <gtest/gtest.h>

namespace bytesetasm::testing {
namespace {

// Left to choose the width itself, the library pairs the short opcode with a
// near displacement for targets 130 to 133 bytes ahead.
TEST(EncoderQuirks, BranchTakesTheShortestFormThatReaches) {
  ExpectRows(
      {
          {"jmp  0x81", 0, {0xEB, 0x7F}},
          {"jmp  0x82", 0, {0xE9, 0x7D, 0x00, 0x00, 0x00}},
          {"jmp  0x83", 0, {0xE9, 0x7E, 0x00, 0x00, 0x00}},
          {"jmp  0x84", 0, {0xE9, 0x7F, 0x00, 0x00, 0x00}},
          {"jmp  0x85", 0, {0xE9, 0x80, 0x00, 0x00, 0x00}},
          {"je  0x82", 0, {0x0F, 0x84, 0x7C, 0x00, 0x00, 0x00}},
          {"je  0x81", 0, {0x74, 0x7F}},
          {"jmp  0x1000", 0x1000, {0xEB, 0xFE}},
          {"jmp  0xf82", 0x1000, {0xEB, 0x80}},
          {"jmp  0xf81", 0x1000, {0xE9, 0x7C, 0xFF, 0xFF, 0xFF}},
          {"call  0x10", 0, {0xE8, 0x0B, 0x00, 0x00, 0x00}},
          {"loop  0x10", 0x10, {0xE2, 0xFE}},
          {"jecxz  0x91", 0x10, {0xE3, 0x7F}},
          {"jcxz  0x12", 0x10, {0x67, 0xE3, 0xFF}},
          {"xbegin  0x84224", 0x84000, {0xC7, 0xF8, 0x1E, 0x02, 0x00, 0x00}},
      },
      ListsBack::Yes);
}

// Targets below the start wrap around at 32 bits; unsigned they are out of
// reach for the library.
TEST(EncoderQuirks, TargetsBelowTheStartArePassedAsSigned) {
  ExpectRows(
      {
          {"call  0xfffffff0", 0x20, {0xE8, 0xCB, 0xFF, 0xFF, 0xFF}},
          {"jmp  0xfffffff0", 0x20, {0xEB, 0xCE}},
          {"jne  0", 0x20, {0x75, 0xDE}},
          {"jmp  0x10", 0xfffffff0, {0xEB, 0x1E}},
      },
      ListsBack::Yes);
}

// The encode call writes into the request; every further try must start
// from an untouched copy, or it carries the previous try's changes.
TEST(EncoderQuirks, RetriesStartFromAnUntouchedRequest) {
  ExpectRows(
      {
          {"lcall  [eax]", 0, {0xFF, 0x18}},
          {"lgdt  [eax]", 0, {0x0F, 0x01, 0x10}},
          {"fldenv  [ecx]", 0, {0xD9, 0x21}},
          {"fnsave  dword ptr [eax]", 0, {0xDD, 0x30}},
          {"fnstsw  dword ptr [ecx]", 0, {0xDD, 0x39}},
          {"and  dword ptr [ebp - 0x10], 0xfffffff0", 0, {0x83, 0x65, 0xF0, 0xF0}},
      },
      ListsBack::Yes);
}

// Below 0x10000 the library falls back to a 0x67 prefix and a 16-bit
// displacement.
TEST(EncoderQuirks, AbsoluteAddressesKeepTheirFullDisplacement) {
  ExpectRows(
      {
          {"mov  eax, dword ptr gs:[0x14]", 0, {0x65, 0xA1, 0x14, 0x00, 0x00, 0x00}},
          {"mov  ecx, dword ptr fs:[0]", 0, {0x64, 0x8B, 0x0D, 0x00, 0x00, 0x00, 0x00}},
          {"mov  dword ptr [0x10], 1",
           0,
           {0xC7, 0x05, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
          {"lea  eax, [0xfffc]", 0, {0x8D, 0x05, 0xFC, 0xFF, 0x00, 0x00}},
          {"mov  byte ptr [0xfffffff0], al", 0, {0xA2, 0xF0, 0xFF, 0xFF, 0xFF}},
      },
      ListsBack::Yes);
}

// The library reads immediates as signed 64-bit values, and the printed text
// decides between the 8-bit and the full-width immediate.
TEST(EncoderQuirks, ImmediatesAreSignedAtTheOperandWidth) {
  ExpectRows(
      {
          {"and  esp, 0xfffffff0", 0, {0x83, 0xE4, 0xF0}},
          {"add  al, 0xff", 0, {0x04, 0xFF}},
          {"mov  al, 0x80", 0, {0xB0, 0x80}},
          {"add  eax, -1", 0, {0x83, 0xC0, 0xFF}},
          {"add  eax, 0xffffffff", 0, {0x81, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF}},
          {"push  -1", 0, {0x6A, 0xFF}},
          {"push  0xffffffff", 0, {0x68, 0xFF, 0xFF, 0xFF, 0xFF}},
          {"add  ax, 0xffff", 0, {0x66, 0x81, 0xC0, 0xFF, 0xFF}},
          {"xabort  -1", 0, {0xC6, 0xF8, 0xFF}},
          {"enter  -0x3f7b, 0xf", 0, {0xC8, 0x85, 0xC0, 0x0F}},
          {"int  0x80", 0, {0xCD, 0x80}},
      },
      ListsBack::Yes);
}

// Forms the library has no request for, written by hand.
TEST(EncoderQuirks, FormsWithoutALibraryEncodingComeFromTheHandTable) {
  ExpectRows(
      {
          {"sal  eax, 3", 0, {0xC1, 0xF0, 0x03}},
          {"sal  dword ptr [eax], cl", 0, {0xD3, 0x30}},
          {"fcom  st(0), st(1)", 0, {0xDC, 0xD1}},
          {"fcomp  st(0), st(2)", 0, {0xDC, 0xDA}},
          {"fxch  st(0), st(1)", 0, {0xDD, 0xC9}},
          {"fstp  st(1), st(0)", 0, {0xDF, 0xD1}},
          {"fadd  st(0), st(0)", 0, {0xDC, 0xC0}},
          {"xchg  edi, eax", 0, {0x87, 0xC7}},
          {"xchg  eax, edi", 0, {0x97}},
          {"xchg  dword ptr [ecx], eax", 0, {0x87, 0x01}},
          {"xchg  ecx, edx", 0, {0x87, 0xD1}},
          {"ud2b  ", 0, {0x0F, 0xB9}},
          {"ud0  ", 0, {0x0F, 0xFF}},
          {"aad  ", 0, {0xD5, 0x0A}},
          {"mov  cs, edi", 0, {0x8E, 0xCF}},
          {"mov  cs, word ptr [eax]", 0, {0x8E, 0x08}},
          {"lock add  dl, byte ptr [edi]", 0, {0xF0, 0x02, 0x17}},
      },
      ListsBack::Yes);
}

// Capstone 4 reads some prefix orders the library writes as other
// instructions.
TEST(EncoderQuirks, PrefixesComeInAnOrderCapstoneReadsBack) {
  ExpectRows(
      {
          {"crc32  eax, cx", 0, {0x66, 0xF2, 0x0F, 0x38, 0xF1, 0xC1}},
          {"xacquire lock add  dword ptr [eax], 1", 0, {0xF2, 0xF0, 0x83, 0x00, 0x01}},
          {"xrelease lock xchg  dword ptr [ecx], eax", 0, {0xF3, 0xF0, 0x87, 0x01}},
      },
      ListsBack::Yes);
}

TEST(EncoderQuirks, MovsdAndCmpsdAreStringInstructionsOnlyWithoutXmmOperands) {
  ExpectRows(
      {
          {"movsd  dword ptr es:[edi], dword ptr [esi]", 0, {0xA5}},
          {"rep movsd  dword ptr es:[edi], dword ptr [esi]", 0, {0xF3, 0xA5}},
          {"movsd  dword ptr es:[edi], dword ptr fs:[esi]", 0, {0x64, 0xA5}},
          {"movsd  xmm0, xmm1", 0, {0xF2, 0x0F, 0x10, 0xC1}},
          {"movsd  xmm0, qword ptr [eax]", 0, {0xF2, 0x0F, 0x10, 0x00}},
          {"cmpsd  dword ptr [esi], dword ptr es:[edi]", 0, {0xA7}},
          {"repne cmpsd  dword ptr [esi], dword ptr es:[edi]", 0, {0xF2, 0xA7}},
          {"cmpltsd  xmm0, xmm1", 0, {0xF2, 0x0F, 0xC2, 0xC1, 0x01}},
      },
      ListsBack::Yes);
}

// Capstone leaves st(0) out where it is the implied other operand.
TEST(EncoderQuirks, X87FormsWithoutStZero) {
  ExpectRows(
      {
          {"fadd  st(1)", 0, {0xD8, 0xC1}},
          {"fadd  st(1), st(0)", 0, {0xDC, 0xC1}},
          {"faddp  st(1)", 0, {0xDE, 0xC1}},
          {"fmul  st(3)", 0, {0xD8, 0xCB}},
          {"fcomip  st(1)", 0, {0xDF, 0xF1}},
      },
      ListsBack::Yes);
}

// The library takes the fourth register of the VEX blends (its number in the
// immediate's high half) only when told which operand it is.
TEST(EncoderQuirks, FourthRegisterOfTheVexBlendsGoesInTheImmediate) {
  ExpectRows(
      {
          {"vblendvps  ymm0, ymm1, ymm2, ymm3", 0, {0xC4, 0xE3, 0x75, 0x4A, 0xC2, 0x30}},
          {"vblendvps  xmm0, xmm1, xmm2, xmm3", 0, {0xC4, 0xE3, 0x71, 0x4A, 0xC2, 0x30}},
          {"vblendvpd  ymm0, ymm1, ymm2, ymm3", 0, {0xC4, 0xE3, 0x75, 0x4B, 0xC2, 0x30}},
          {"vblendvpd  xmm4, xmm5, xmm6, xmm7", 0, {0xC4, 0xE3, 0x51, 0x4B, 0xE6, 0x70}},
          {"vpblendvb  ymm0, ymm1, ymm2, ymm3", 0, {0xC4, 0xE3, 0x75, 0x4C, 0xC2, 0x30}},
          {"vpblendvb  xmm0, xmm1, xmm2, xmm3", 0, {0xC4, 0xE3, 0x71, 0x4C, 0xC2, 0x30}},
          {"vblendvps  ymm0, ymm1, ymmword ptr [eax], ymm3",
           0,
           {0xC4, 0xE3, 0x75, 0x4A, 0x00, 0x30}},
          {"vpblendvb  xmm0, xmm1, xmmword ptr [ebp - 0x10], xmm7",
           0,
           {0xC4, 0xE3, 0x71, 0x4C, 0x45, 0xF0, 0x70}},
      },
      ListsBack::Yes);
}

// Capstone prints the extended-state saves without a size word but with
// "ptr"; the library knows their area as 576 bytes.
TEST(EncoderQuirks, ExtendedStateSavesAndRestores) {
  ExpectRows(
      {
          {"xsave  ptr [eax]", 0, {0x0F, 0xAE, 0x20}},
          {"xrstor  ptr [eax]", 0, {0x0F, 0xAE, 0x28}},
          {"xsaveopt  ptr [eax]", 0, {0x0F, 0xAE, 0x30}},
          {"xsavec  ptr [eax]", 0, {0x0F, 0xC7, 0x20}},
          {"xsaves  ptr [eax]", 0, {0x0F, 0xC7, 0x28}},
          {"xrstors  ptr [eax]", 0, {0x0F, 0xC7, 0x18}},
          {"xsave  ptr [esp + 0x40]", 0, {0x0F, 0xAE, 0x64, 0x24, 0x40}},
          {"fxsave  [eax]", 0, {0x0F, 0xAE, 0x00}},
          {"fxrstor  [ecx]", 0, {0x0F, 0xAE, 0x09}},
      },
      ListsBack::Yes);
}

// Capstone 4 prints bnd in front of the short conditional jumps but leaves
// it out of the near ones (F2 0F 8x): written, it is kept.
TEST(EncoderQuirks, BndInFrontOfConditionalJumps) {
  ExpectRows(
      {
          {"bnd je  3", 0, {0xF2, 0x74, 0x00}},
          {"bnd jne  0x13", 0, {0xF2, 0x75, 0x10}},
      },
      ListsBack::Yes);
  ExpectRows(
      {
          {"bnd je 0x100", 0, {0xF2, 0x0F, 0x84, 0xF9, 0x00, 0x00, 0x00}},
          {"bnd jb 0xffffff00", 0x10, {0xF2, 0x0F, 0x82, 0xE9, 0xFE, 0xFF, 0xFF}},
          {"bnd jne 0x10", 0, {0xF2, 0x75, 0x0D}},
      },
      ListsBack::No);
}

// Capstone prints the hint forms 0F 18 /4 to 0F 1E and the nop proper 0F 1F /0
// alike; the library writes the first. Compilers and other assemblers write
// 0F 1F /0, with 66 in front of a segment prefix.
TEST(EncoderQuirks, MultiByteNopsTakeTheFormCompilersWrite) {
  ExpectRows(
      {
          {"nop  dword ptr [eax]", 0, {0x0F, 0x1F, 0x00}},
          {"nop  word ptr [eax]", 0, {0x66, 0x0F, 0x1F, 0x00}},
          {"nop  dword ptr [eax + 0x10]", 0, {0x0F, 0x1F, 0x40, 0x10}},
          {"nop  dword ptr [eax + eax]", 0, {0x0F, 0x1F, 0x04, 0x00}},
          {"nop  word ptr [eax + eax]", 0, {0x66, 0x0F, 0x1F, 0x04, 0x00}},
          {"nop  dword ptr [eax + eax + 0x100]",
           0,
           {0x0F, 0x1F, 0x84, 0x00, 0x00, 0x01, 0x00, 0x00}},
          {"nop  word ptr cs:[eax + eax]", 0, {0x66, 0x2E, 0x0F, 0x1F, 0x04, 0x00}},
          {"nop  dword ptr [esi]", 0, {0x0F, 0x1F, 0x06}},
      },
      ListsBack::Yes);
  ExpectRows(
      {
          {"nop dword ptr [eax]", 0, {0x0F, 0x1F, 0x00}},
          {"NOP WORD PTR [EAX+EAX*1+0]", 0, {0x66, 0x0F, 0x1F, 0x04, 0x00}},
      },
      ListsBack::No);
}

} // namespace
} // namespace bytesetasm::testing
