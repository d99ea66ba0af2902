// The Intel syntax other tools print and people write, one table per kind of
// spelling, in any letter case: Capstone 4's own oddities, the manuals' size
// words, GNU objdump's and NASM's spellings, implicit operands, the x87 forms
// that wait, pseudo-prefixes and the shorter forms other assemblers choose.
#include "tests/asm/listing_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

TEST(DialectForms, CapstoneListingLinesComeBack) {
  ExpectRows(
      {
          {"vpcmpequd  k5 {k7}, zmm6, dword ptr [eax]{1to16}",
           0,
           {0x62, 0xF3, 0x4D, 0x5F, 0x1E, 0x28, 0x00}},
          {"vcvtpd2dqx  xmm4, xmmword ptr [eax]", 0, {0xC5, 0xFB, 0xE6, 0x20}},
          // Capstone 4 repeats the predicate after the operands.
          {"vcmpeqpd  k2, zmm2, zmmword ptr [edx], eq",
           0,
           {0x62, 0xF1, 0xED, 0x48, 0xC2, 0x12, 0x00}},
          {"vpcomltb  xmm0, xmm0, xmm7", 0, {0x8F, 0xE8, 0x78, 0xCC, 0xC7, 0x00}},
          {"vpcomtrueuw  xmm0, xmm0, xmm7", 0, {0x8F, 0xE8, 0x78, 0xED, 0xC7, 0x07}},
          {"vpermil2ps  xmm7, xmm0, xmm4, xmm3, 3", 0, {0xC4, 0xE3, 0x79, 0x48, 0xFC, 0x33}},
          {"xstorerng  ", 0, {0x0F, 0xA7, 0xC0}},
          {"xcryptcbc  ", 0, {0xF3, 0x0F, 0xA7, 0xD0}},
          // The reserved nops: 0F 18 /4 to /7 list alike, /4 is written.
          {"nop  ebp", 0, {0x0F, 0x18, 0xE5}},
          {"nop  bp, ax", 0, {0x66, 0x0F, 0x19, 0xC5}},
          // Capstone 4 prints the vector index as a general register.
          {"vgatherpf0dpd  {k1}, dword ptr [ebp + edi*8 + 0x7b]",
           0,
           {0x62, 0xF2, 0xFD, 0x49, 0xC6, 0x8C, 0xFD, 0x7B, 0x00, 0x00, 0x00}},
          // Capstone 4 swaps the register numbers: F5 is vpmovm2q zmm6, k5.
          {"vpmovm2q  zmm5, k6", 0, {0x62, 0xF2, 0xFE, 0x48, 0x38, 0xF5}},
          {"vpmovm2d  ymm5, k6", 0, {0x62, 0xF2, 0x7E, 0x28, 0x38, 0xF5}},
          {"vpmovm2w  xmm5, k6", 0, {0x62, 0xF2, 0xFE, 0x08, 0x28, 0xF5}},
          {"vpmovm2b  xmm3, k3", 0, {0x62, 0xF2, 0x7E, 0x08, 0x28, 0xDB}},
      },
      ListsBack::Yes);
}

TEST(DialectForms, RegistersCapstonePrintsSwappedAreTheManuals) {
  // Written otherwise than as the listing writes, the registers are the
  // manual's: ModRM.reg the vector, ModRM.rm the mask.
  ExpectRows(
      {
          {"vpmovm2q zmm6,k5", 0, {0x62, 0xF2, 0xFE, 0x48, 0x38, 0xF5}},
          {"vpmovm2q zmm5, k6", 0, {0x62, 0xF2, 0xFE, 0x48, 0x38, 0xEE}},
          {"VPMOVM2D YMM5, K6", 0, {0x62, 0xF2, 0x7E, 0x28, 0x38, 0xEE}},
      },
      ListsBack::No);
}

TEST(DialectForms, BroadcastsCapstonePrintsAsTheVector) {
  // Capstone 4 lists these as vexp2ps  zmm6 , zmmword ptr [eax]; the written
  // broadcast is checked against the element the bytes read.
  ExpectRows(
      {
          {"vexp2ps zmm6,DWORD BCST [eax]", 0, {0x62, 0xF2, 0x7D, 0x58, 0xC8, 0x30}},
          {"vexp2pd zmm6,qword [eax]{1to8}", 0, {0x62, 0xF2, 0xFD, 0x58, 0xC8, 0x30}},
          {"vrcp28ps zmm6, dword ptr [eax]{1to16}", 0, {0x62, 0xF2, 0x7D, 0x58, 0xCA, 0x30}},
          {"vrsqrt28pd zmm6,QWORD BCST [eax]", 0, {0x62, 0xF2, 0xFD, 0x58, 0xCC, 0x30}},
          {"vexp2ps zmm6, zmmword ptr [eax]", 0, {0x62, 0xF2, 0x7D, 0x48, 0xC8, 0x30}},
      },
      ListsBack::No);
}

TEST(DialectForms, InstructionsCapstonePrintsAsOthers) {
  // Capstone 4 does not know these and prints them as nop dword ptr [ebp],
  // rdseed eax, mfence, ...; the bytes are those GNU as 2.40 writes.
  ExpectRows(
      {
          {"bndmk  bnd1,[ebp+0x0]", 0, {0xF3, 0x0F, 0x1B, 0x4D, 0x00}},
          {"bndcn  bnd0,ds:0x0", 0, {0xF2, 0x0F, 0x1B, 0x05, 0x00, 0x00, 0x00, 0x00}},
          {"bndcl bnd1, [eax+ecx*2+8]", 0, {0xF3, 0x0F, 0x1A, 0x4C, 0x48, 0x08}},
          {"bndmov bnd0,[eax]", 0, {0x66, 0x0F, 0x1A, 0x00}},
          {"bndmov ds:0x399,bnd1", 0, {0x66, 0x0F, 0x1B, 0x0D, 0x99, 0x03, 0x00, 0x00}},
          {"rdpid  eax", 0, {0xF3, 0x0F, 0xC7, 0xF8}},
          {"umonitor eax", 0, {0xF3, 0x0F, 0xAE, 0xF0}},
          {"cldemote BYTE PTR [ecx]", 0, {0x0F, 0x1C, 0x01}},
          {"ptwrite DWORD PTR [edi]", 0, {0xF3, 0x0F, 0xAE, 0x27}},
          {"clrssbsy QWORD PTR [esp+eax*1]", 0, {0xF3, 0x0F, 0xAE, 0x34, 0x04}},
          {"vmovdqu64 xmm3,XMMWORD PTR [eax-0x40]", 0, {0x62, 0xF1, 0xFE, 0x08, 0x6F, 0x58, 0xFC}},
      },
      ListsBack::No);
  // What Capstone prints for them stays the instruction it names.
  ExpectRows(
      {
          {"rdseed  eax", 0, {0x0F, 0xC7, 0xF8}},
          {"nop  dword ptr [ebp]", 0, {0x0F, 0x1F, 0x45, 0x00}},
          {"vmovdqu32  xmm3, xmmword ptr [eax - 0x40]",
           0,
           {0x62, 0xF1, 0x7E, 0x08, 0x6F, 0x58, 0xFC}},
      },
      ListsBack::Yes);
}

TEST(DialectForms, SizeWordsOfTheManualAndOfCapstone) {
  ExpectRows(
      {
          {"vcomisd xmm1, qword ptr [edx]", 0, {0xC5, 0xF9, 0x2F, 0x0A}},
          {"vcomisd xmm1, xmmword ptr [edx]", 0, {0xC5, 0xF9, 0x2F, 0x0A}},
          {"COMISS XMM5, DWORD PTR [EAX]", 0, {0x0F, 0x2F, 0x28}},
          {"comiss xmm5, xmmword ptr [eax]", 0, {0x0F, 0x2F, 0x28}},
          {"punpckldq mm4, dword ptr [eax]", 0, {0x0F, 0x62, 0x20}},
          {"punpckldq mm4, qword ptr [eax]", 0, {0x0F, 0x62, 0x20}},
          {"fnstsw word ptr [eax]", 0, {0xDD, 0x38}},
          {"fnstsw dword ptr [eax]", 0, {0xDD, 0x38}},
          {"vaddss xmm6 {k7}, xmm5, dword ptr [ecx]", 0, {0x62, 0xF1, 0x56, 0x0F, 0x58, 0x31}},
      },
      ListsBack::No);
}

TEST(DialectForms, GnuObjdumpSpellings) {
  ExpectRows(
      {
          {"mov eax, gs:0x8", 0, {0x65, 0xA1, 0x08, 0x00, 0x00, 0x00}},
          {"mov    eax,DWORD PTR ds:0x1cf01cf0", 0, {0xA1, 0xF0, 0x1C, 0xF0, 0x1C}},
          {"mov    DWORD PTR [ebx+0x4],0x1", 0, {0xC7, 0x43, 0x04, 0x01, 0x00, 0x00, 0x00}},
          {"movs   BYTE PTR es:[edi],BYTE PTR ds:[esi]", 0, {0xA4}},
          {"rep stos DWORD PTR es:[edi],eax", 0, {0xF3, 0xAB}},
          {"lods   ax,WORD PTR ds:[esi]", 0, {0x66, 0xAD}},
          {"cmps   BYTE PTR ds:[esi],BYTE PTR es:[edi]", 0, {0xA6}},
          {"scas   al,BYTE PTR es:[edi]", 0, {0xAE}},
          {"vaddpd zmm1,zmm2,QWORD BCST [eax]", 0, {0x62, 0xF1, 0xED, 0x58, 0x58, 0x08}},
          {"vpaddd xmm6{k7},xmm5,DWORD BCST [eax]", 0, {0x62, 0xF1, 0x55, 0x1F, 0xFE, 0x30}},
          {"jmp    FWORD PTR [eax]", 0, {0xFF, 0x28}},
          {"call   FWORD PTR [eax]", 0, {0xFF, 0x18}},
          {"lds    eax,FWORD PTR [ebx]", 0, {0xC5, 0x03}},
          {"les    eax,FWORD PTR [ebx]", 0, {0xC4, 0x03}},
          {"lfs    eax,FWORD PTR [ebx]", 0, {0x0F, 0xB4, 0x03}},
          {"lgs    eax,FWORD PTR [ebx]", 0, {0x0F, 0xB5, 0x03}},
          {"lss    eax,FWORD PTR [ebx]", 0, {0x0F, 0xB2, 0x03}},
          // A target with its symbol is an address in hex.
          {"jmp    1f <top+0x1f>", 0x10, {0xEB, 0x0D}},
          {"call   acce <foo+0xacce>", 0, {0xE8, 0xC9, 0xAC, 0x00, 0x00}},
          {"subss  xmm6,xmm7", 0, {0xF3, 0x0F, 0x5C, 0xF7}},
          {"fcomi  st,st(4)", 0, {0xDB, 0xF4}},
          {"mov.s  eax,ecx", 0, {0x8B, 0xC1}},
          {"{evex} vcvtsi2sd xmm0,xmm0,eax", 0, {0x62, 0xF1, 0x7F, 0x08, 0x2A, 0xC0}},
          {"notrack jmp eax", 0, {0x3E, 0xFF, 0xE0}},
          {"pushw 0x7f", 0, {0x66, 0x6A, 0x7F}},
          {"retw", 0, {0x66, 0xC3}},
          {"iretw", 0, {0x66, 0xCF}},
          {"ds je  6 <label>", 0, {0x3E, 0x74, 0x03}},
          {"repz ret", 0, {0xF3, 0xC3}},
          // eiz: a SIB byte without an index.
          {"fild   WORD PTR [eiz*2+0x99]", 0, {0xDF, 0x05, 0x99, 0x00, 0x00, 0x00}},
          {"lea    esi,[esi+eiz*1+0x0]", 0, {0x8D, 0x36}},
          // objdump pads the name as Capstone does; Capstone 4 writes a bare
          // ptr (xsave  ptr [ebx]).
          {"xsave  [ebx]", 0, {0x0F, 0xAE, 0x23}},
          {"xsavec  [ebx]", 0, {0x0F, 0xC7, 0x23}},
      },
      ListsBack::No);
}

TEST(DialectForms, ImplicitOperands) {
  ExpectRows(
      {
          {"shr byte ptr [edx]", 0, {0xD0, 0x2A}},
          {"ROL EAX", 0, {0xD1, 0xC0}},
          {"sar word ptr [ecx]", 0, {0x66, 0xD1, 0x39}},
          {"pblendvb xmm1, xmm2, xmm0", 0, {0x66, 0x0F, 0x38, 0x10, 0xCA}},
          {"blendvps xmm1, xmm2, xmm0", 0, {0x66, 0x0F, 0x38, 0x14, 0xCA}},
          {"blendvpd xmm1, xmmword ptr [eax], xmm0", 0, {0x66, 0x0F, 0x38, 0x15, 0x08}},
          {"sha256rnds2 xmm1, xmm2, xmm0", 0, {0x0F, 0x38, 0xCB, 0xCA}},
          {"vmload", 0, {0x0F, 0x01, 0xDA}},
      },
      ListsBack::No);
}

TEST(DialectForms, X87FormsThatWait) {
  ExpectRows(
      {
          {"finit", 0, {0x9B, 0xDB, 0xE3}},
          {"FCLEX", 0, {0x9B, 0xDB, 0xE2}},
          {"fstsw ax", 0, {0x9B, 0xDF, 0xE0}},
          {"fstsw word ptr [eax]", 0, {0x9B, 0xDD, 0x38}},
          {"fstcw word ptr [eax]", 0, {0x9B, 0xD9, 0x38}},
          {"fstenv [eax]", 0, {0x9B, 0xD9, 0x30}},
          {"fsave [eax]", 0, {0x9B, 0xDD, 0x30}},
          {"fdisi", 0, {0x9B, 0xDB, 0xE1}},
          {"feni", 0, {0x9B, 0xDB, 0xE0}},
          {"fndisi", 0, {0xDB, 0xE1}},
          {"fneni", 0, {0xDB, 0xE0}},
          {"fninit", 0, {0xDB, 0xE3}},
      },
      ListsBack::No);
}

TEST(DialectForms, NasmSpellings) {
  ExpectRows(
      {
          {"mov eax, dword [eax]", 0, {0x8B, 0x00}},
          {"inc byte [eax]", 0, {0xFE, 0x00}},
          {"inc word [eax]", 0, {0x66, 0xFF, 0x00}},
          {"fild qword [eax]", 0, {0xDF, 0x28}},
          {"fld tword [eax]", 0, {0xDB, 0x28}},
          {"movaps xmm0, oword [eax]", 0, {0x0F, 0x28, 0x00}},
          {"vmovaps ymm0, yword [eax]", 0, {0xC5, 0xFC, 0x28, 0x00}},
          {"vmovaps zmm0, zword [eax]", 0, {0x62, 0xF1, 0x7C, 0x48, 0x28, 0x00}},
          {"add eax, strict dword 5", 0, {0x81, 0xC0, 0x05, 0x00, 0x00, 0x00}},
          {"push strict dword 5", 0, {0x68, 0x05, 0x00, 0x00, 0x00}},
          {"add ecx, byte +0x64", 0, {0x83, 0xC1, 0x64}},
          {"mov eax, 0x1F", 0, {0xB8, 0x1F, 0x00, 0x00, 0x00}},
          {"mov eax, 1Fh", 0, {0xB8, 0x1F, 0x00, 0x00, 0x00}},
          {"mov eax, $1F", 0, {0xB8, 0x1F, 0x00, 0x00, 0x00}},
          {"mov eax, 0b101", 0, {0xB8, 0x05, 0x00, 0x00, 0x00}},
          {"mov eax, 1_000", 0, {0xB8, 0xE8, 0x03, 0x00, 0x00}},
          {"mov eax, [dword 0x10]", 0, {0xA1, 0x10, 0x00, 0x00, 0x00}},
          {"fadd to st3", 0, {0xDC, 0xC3}},
          // NASM's table gives the VEX vcmpss a qword; it reads a dword.
          {"vcmpeqss xmm2,xmm6,qword [eax]", 0, {0xC5, 0xCA, 0xC2, 0x10, 0x00}},
          {"vcmpltss xmm2, xmm6, dword [eax]", 0, {0xC5, 0xCA, 0xC2, 0x10, 0x01}},
          {"vpcmpgtuq k5,zmm6,zmm5", 0, {0x62, 0xF3, 0xCD, 0x48, 0x1E, 0xED, 0x06}},
          // {sae} as an operand before the immediate.
          {"vrndscalesd xmm6{k7},xmm5,xmm4,{sae},byte 0xab",
           0,
           {0x62, 0xF3, 0xD5, 0x1F, 0x0B, 0xF4, 0xAB}},
          {"call far [eax]", 0, {0xFF, 0x18}},
          {"call dword far [edi]", 0, {0xFF, 0x1F}},
          {"call word far [edi]", 0, {0x66, 0xFF, 0x1F}},
          {"jmp word far [edi*4+0x0]", 0, {0x66, 0xFF, 0x2C, 0xBD, 0x00, 0x00, 0x00, 0x00}},
          // Into a 16-bit register only a byte extends (movzx eax, [ebx]
          // stays ambiguous).
          {"movzx dx,[eax]", 0, {0x66, 0x0F, 0xB6, 0x10}},
          {"movsx dx,[eax]", 0, {0x66, 0x0F, 0xBE, 0x10}},
          {"o16", 0, {0x66}},
          {"es cmc", 0, {0x26, 0xF5}},
      },
      ListsBack::No);
}

TEST(DialectForms, NasmHintNops) {
  // hint_nopN is 0F 18 + N / 8 with ModRM reg N % 8 (ndisasm's names, and
  // prefetchit0 and prefetchit1 for 0F 18 /7 and /6).
  ExpectRows(
      {
          {"hint_nop22 dword [eax]", 0, {0x0F, 0x1A, 0x30}},
          {"hint_nop0 word [eax]", 0, {0x66, 0x0F, 0x18, 0x00}},
          {"rep hint_nop4 dword [eax]", 0, {0xF3, 0x0F, 0x18, 0x20}},
          {"hint_nop63 dword [eax+ecx*4+0x100]",
           0,
           {0x0F, 0x1F, 0xBC, 0x88, 0x00, 0x01, 0x00, 0x00}},
          {"prefetchit1 byte [eax]", 0, {0x0F, 0x18, 0x30}},
          {"repne prefetchit1 byte [eax]", 0, {0xF2, 0x0F, 0x18, 0x30}},
          {"prefetchit0 byte [eax]", 0, {0x0F, 0x18, 0x38}},
      },
      ListsBack::No);
}

TEST(DialectForms, PseudoPrefixesChooseTheEncoding) {
  ExpectRows(
      {
          {"{vex} vaddps xmm1, xmm2, xmm3", 0, {0xC5, 0xE8, 0x58, 0xCB}},
          {"{vex3} vaddps xmm1, xmm2, xmm3", 0, {0xC4, 0xE1, 0x68, 0x58, 0xCB}},
          {"{evex} vaddps xmm1, xmm2, xmm3", 0, {0x62, 0xF1, 0x6C, 0x08, 0x58, 0xCB}},
          {"{load} mov eax, ecx", 0, {0x8B, 0xC1}},
          {"{store} mov eax, ecx", 0, {0x89, 0xC8}},
          {"{load} add eax, ecx", 0, {0x03, 0xC1}},
          {"{load} movaps xmm1, xmm2", 0, {0x0F, 0x28, 0xCA}},
          {"{store} movaps xmm1, xmm2", 0, {0x0F, 0x29, 0xD1}},
          {"{disp8} mov eax, [ebx]", 0, {0x8B, 0x43, 0x00}},
          {"{disp32} mov eax, [ebx+4]", 0, {0x8B, 0x83, 0x04, 0x00, 0x00, 0x00}},
          {"{DISP32} mov eax, [ebx]", 0, {0x8B, 0x83, 0x00, 0x00, 0x00, 0x00}},
      },
      ListsBack::No);
}

TEST(DialectForms, DisplacementPseudoPrefixesOnEvex) {
  // The bytes GNU as 2.40 writes: EVEX's displacement byte is scaled by the
  // operand's size (64 here) or its element's; where no byte stands for the
  // value, {disp8} leaves the 32-bit one.
  ExpectRows(
      {
          {"{disp8} vaddps zmm0, zmm1, [eax]", 0, {0x62, 0xF1, 0x74, 0x48, 0x58, 0x40, 0x00}},
          {"{disp8} vaddps zmm0, zmm1, [eax-0x2000]",
           0,
           {0x62, 0xF1, 0x74, 0x48, 0x58, 0x40, 0x80}},
          {"{disp8} vaddps zmm0, zmm1, [eax+0x44]",
           0,
           {0x62, 0xF1, 0x74, 0x48, 0x58, 0x80, 0x44, 0x00, 0x00, 0x00}},
          {"{disp32} vaddps zmm0, zmm1, [eax+0x40]",
           0,
           {0x62, 0xF1, 0x74, 0x48, 0x58, 0x80, 0x40, 0x00, 0x00, 0x00}},
          {"{disp8} vaddps zmm0, zmm1, dword ptr [eax+8]{1to16}",
           0,
           {0x62, 0xF1, 0x74, 0x58, 0x58, 0x40, 0x02}},
          {"{disp32} vaddps zmm0, zmm1, dword ptr [eax+8]{1to16}",
           0,
           {0x62, 0xF1, 0x74, 0x58, 0x58, 0x80, 0x08, 0x00, 0x00, 0x00}},
          {"{disp32} vpgatherdd zmm1{k1}, [eax+zmm2*4+0x100]",
           0,
           {0x62, 0xF2, 0x7D, 0x49, 0x90, 0x8C, 0x90, 0x00, 0x01, 0x00, 0x00}},
          {"{evex} {disp8} vmovaps xmm1, [eax+0x40]",
           0,
           {0x62, 0xF1, 0x7C, 0x08, 0x28, 0x48, 0x04}},
          {"{disp32} vpcmpeqd k1, zmm1, [ecx+0x40]",
           0,
           {0x62, 0xF1, 0x75, 0x48, 0x76, 0x89, 0x40, 0x00, 0x00, 0x00}},
      },
      ListsBack::No);
}

TEST(DialectForms, FullDisplacementWhereCapstoneMisreadsTheCompressedOne) {
  // EVEX's disp8 of 0x40 stands for 0x100 here, which Capstone 4 prints as
  // 0x400; the 32-bit displacement it prints as written.
  ExpectRows({{"vcmpeqss k2, xmm1, dword ptr [edx + eax + 256]",
               0,
               {0x62, 0xF1, 0x76, 0x08, 0xC2, 0x94, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00}}},
             ListsBack::No);
}

TEST(DialectForms, ShorterFormsOfOtherAssemblers) {
  ExpectRows(
      {
          {"xchg eax, ecx", 0, {0x91}},
          {"xchg eax, eax", 0, {0x90}},
          {"XCHG AX, AX", 0, {0x66, 0x90}},
          // The listing's own line is the listing of 87 C0.
          {"xchg  eax, eax", 0, {0x87, 0xC0}},
          {"mov eax, cr0", 0, {0x0F, 0x20, 0xC0}},
          {"mov cr3, ebx", 0, {0x0F, 0x22, 0xDB}},
          // The generic names take ds: on the source as the default segment.
          {"movs byte ptr es:[edi], byte ptr ds:[esi]", 0, {0xA4}},
          {"lods eax, dword ptr ds:[esi]", 0, {0xAD}},
      },
      ListsBack::No);
}

TEST(DialectForms, RefusedConstructsAreNamed) {
  const assembler::AssemblyResult result = assembler::Assemble("mov eax, ds:eax");
  ASSERT_TRUE(result.error);
  EXPECT_EQ(assembler::EnglishMessage(*result.error),
            "line 1, column 13: a segment without brackets is read as an absolute address "
            "(ds:0x10); write the registers in brackets (ds:[eax])\nmov eax, ds:eax");
  EXPECT_EQ(assembler::ChineseReason(*result.error),
            "不带方括号的段前缀后应为绝对地址（ds:0x10）；寄存器请写在方括号中（ds:[eax]）");
}

} // namespace
} // namespace bytesetasm::testing
