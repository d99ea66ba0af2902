/*
 * Checks TCapstone, the wrapper around a Capstone handle, against the real library. The order of
 * use is to set mode and architecture, then Open over a buffer, then call GetNext until it returns
 * false; GetNext moves the caller's address and the object's place in the buffer forward together.
 * The tests also cover what survives a failed Open, a second Open, SetCode and Close, and
 * GetDetail, which copies the record of the last decoded instruction.
 */
#include "disasm/capstone.h"
#include "rtl/exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using bytesetasm::TCapstone;
using bytesetasm::TCsInsn;
using bytesetasm::TCsMode;
using namespace bytesetasm; // enumerators: csaX86, csm32, ...

constexpr std::uint8_t kPrologue[] = {0x55, 0x8B, 0xEC}; // push ebp; mov ebp, esp

// Decodes from the object's current place to the end of its buffer, so a second call without a new
// Open or SetCode finds nothing. The address is a copy, and the caller's own does not move.
std::vector<std::string> DecodeAll(TCapstone& cs, std::uint64_t address = 0) {
  std::vector<std::string> lines;
  TCsInsn insn;
  while (cs.GetNext(address, insn)) {
    lines.push_back(insn.mnemonic + "  " + insn.op_str);
  }
  return lines;
}

// A set may hold flags that have no bit in the library or that share one, so the library value is
// put together flag by flag.
TEST(TCapstoneModeValue, OrsTheLibraryValueOfEachFlag) {
  static_assert(LibraryModeValue(TCsMode{}) == 0);
  static_assert(LibraryModeValue(TCsMode{csmLittleEndian, csmARM}) == 0);
  static_assert(LibraryModeValue(TCsMode{csm32}) == 0x4);
  // 64-bit is 0x8 and big-endian is the top bit, 0x80000000.
  static_assert(LibraryModeValue(TCsMode{csm64, csmBigEndian}) == 0x80000008u);
  // Thumb, Micro and V9 all have the library value 0x10, which an OR keeps but a sum would not.
  static_assert(LibraryModeValue(TCsMode{csmThumb, csmMicro, csmV9}) == 0x10);
  static_assert(LibraryModeValue(TCsMode{csmMips3, csmMips3R6, csmMipsGP64}) == 0xE0);
  // 0x2 for 16-bit, 0x20 for MClass and 0x40 for V8.
  static_assert(LibraryModeValue(TCsMode{csm16, csmMClass, csmV8}) == 0x62);
  // The set's own bits are numbered differently from the library's: csm32 is bit 3 here but 0x4,
  // bit 2, there.
  EXPECT_EQ(TCsMode({csm32}).Bits(), 1u << 3);
}

TEST(TCapstone, StartsClosedWithTheDeclaredDefaults) {
  TCapstone cs;
  EXPECT_EQ(cs.Arch(), csaUnknown);
  EXPECT_TRUE(cs.Mode().Empty());
  EXPECT_EQ(cs.Syntax(), cssIntel);
  EXPECT_FALSE(cs.Details());
  EXPECT_FALSE(cs.IsOpen());
  std::uint64_t address = 0;
  TCsInsn insn;
  insn.mnemonic = "stale";
  EXPECT_FALSE(cs.GetNext(address, insn));
  EXPECT_EQ(insn.mnemonic, ""); // the texts are emptied even when closed
  cs_insn raw{};
  cs_detail detail{};
  EXPECT_FALSE(cs.GetDetail(raw, detail));
} // destroying a never-opened object releases nothing and raises nothing

TEST(TCapstone, DecodesOneInstructionAtATime) {
  TCapstone cs;
  cs.SetMode({csm32});
  cs.SetArch(csaX86);
  ASSERT_EQ(cs.Open(kPrologue, sizeof kPrologue), CS_ERR_OK);
  std::uint64_t address = 0x1000;
  TCsInsn insn;
  ASSERT_TRUE(cs.GetNext(address, insn));
  EXPECT_EQ(insn.id, static_cast<unsigned>(X86_INS_PUSH));
  EXPECT_EQ(insn.address, 0x1000);
  EXPECT_EQ(insn.size, 1);
  EXPECT_EQ(insn.bytes[0], 0x55);
  // Bytes behind the instruction's size read as zero, not as the next byte of the code, 0x8B.
  EXPECT_EQ(insn.bytes[1], 0);
  EXPECT_EQ(insn.mnemonic, "push");
  EXPECT_EQ(insn.op_str, "ebp");
  EXPECT_EQ(address, 0x1001u);
  // Size is what is still to be decoded: 3 bytes less the one of push.
  EXPECT_EQ(cs.Size(), 2u);
  ASSERT_TRUE(cs.GetNext(address, insn));
  EXPECT_EQ(insn.mnemonic + "  " + insn.op_str, "mov  ebp, esp");
  EXPECT_EQ(insn.size, 2);
  EXPECT_EQ(address, 0x1003u);
  EXPECT_FALSE(cs.GetNext(address, insn));
  // A failed call leaves the address just past the last instruction.
  EXPECT_EQ(address, 0x1003u);
}

TEST(TCapstone, ListsUndecodableBytesAsDataAndGoesOn) {
  const std::uint8_t code[] = {0xC3, 0x0F, 0x04};
  TCapstone cs;
  cs.SetMode({csm32});
  cs.SetArch(csaX86);
  ASSERT_EQ(cs.Open(code, sizeof code), CS_ERR_OK);
  EXPECT_EQ(DecodeAll(cs), (std::vector<std::string>{"ret  ", ".byte  0x0f", ".byte  0x04"}));
}

TEST(TCapstone, EmptyBufferOpensAndYieldsNothing) {
  TCapstone cs;
  cs.SetMode({csm32});
  cs.SetArch(csaX86);
  // A null pointer is accepted together with size 0.
  EXPECT_EQ(cs.Open(nullptr, 0), CS_ERR_OK);
  EXPECT_TRUE(cs.IsOpen());
  EXPECT_TRUE(DecodeAll(cs).empty());
}

TEST(TCapstone, UnknownArchitectureRaisesAndTouchesNothing) {
  TCapstone cs;
  cs.SetMode({csm32});
  cs.SetArch(csaX86);
  ASSERT_EQ(cs.Open(kPrologue, sizeof kPrologue), CS_ERR_OK);
  // Kept to show that the architecture is checked before the open handle is closed or the new
  // buffer is recorded.
  const csh handle = cs.Handle();
  cs.SetArch(csaUnknown);
  const std::uint8_t other[] = {0x90};
  try {
    cs.Open(other, sizeof other);
    FAIL() << "no exception";
  } catch (const bytesetasm::Exception& e) {
    EXPECT_STREQ(e.what(), "Unknown Architecture");
  }
  EXPECT_EQ(cs.Handle(), handle);
  EXPECT_EQ(cs.Code(), kPrologue);
  EXPECT_EQ(cs.Size(), sizeof kPrologue);
  EXPECT_EQ(DecodeAll(cs).size(), 2u); // still open over the first buffer
}

TEST(TCapstone, RefusedConfigurationReturnsTheLibraryCodeAndStaysClosed) {
  TCapstone cs;
  cs.SetMode({csm32, csmBigEndian}); // x86 has no big-endian mode
  cs.SetArch(csaX86);
  // A configuration the library refuses comes back as its error code; only an unknown architecture
  // raises.
  EXPECT_EQ(cs.Open(kPrologue, sizeof kPrologue), CS_ERR_MODE);
  EXPECT_FALSE(cs.IsOpen());
  EXPECT_EQ(cs.Code(), kPrologue); // recorded all the same
  EXPECT_EQ(cs.Size(), sizeof kPrologue);
  EXPECT_TRUE(DecodeAll(cs).empty());
}

TEST(TCapstone, ReopeningClosesTheFirstHandle) {
  TCapstone cs;
  cs.SetMode({csm32});
  cs.SetArch(csaX86);
  ASSERT_EQ(cs.Open(kPrologue, sizeof kPrologue), CS_ERR_OK);
  // Uses up the first buffer, so the second Open also has to start anew at the first byte of its
  // own.
  EXPECT_EQ(DecodeAll(cs).size(), 2u);
  const std::uint8_t ret[] = {0xC3};
  ASSERT_EQ(cs.Open(ret, sizeof ret), CS_ERR_OK); // the sanitizer build sees any leak
  EXPECT_EQ(DecodeAll(cs), std::vector<std::string>{"ret  "});
}

TEST(TCapstone, SetCodeMovesAnOpenObjectToOtherBytesWithTheSameHandle) {
  TCapstone cs;
  cs.SetMode({csm32});
  cs.SetArch(csaX86);
  ASSERT_EQ(cs.Open(kPrologue, sizeof kPrologue), CS_ERR_OK);
  const csh handle = cs.Handle();
  const std::uint8_t jump[] = {0xEB, 0xFE, 0xC3}; // jmp to itself; ret
  // Size 2 keeps the ret behind the jump out of the listing, although it is in the array.
  cs.SetCode(jump, 2);
  EXPECT_EQ(cs.Code(), jump);
  EXPECT_EQ(cs.Size(), 2u);
  // EB FE jumps by -2 from its end: 0x10 + 2 - 2 = 0x10.
  EXPECT_EQ(DecodeAll(cs, 0x10), std::vector<std::string>{"jmp  0x10"});
  // Starts behind the one-byte push, so only the mov is left.
  cs.SetCode(kPrologue + 1, 2);
  EXPECT_EQ(DecodeAll(cs), std::vector<std::string>{"mov  ebp, esp"});
  EXPECT_EQ(cs.Handle(), handle);
}

TEST(TCapstone, CloseKeepsTheConfigurationAndAllowsAnotherOpen) {
  TCapstone cs;
  cs.SetMode({csm32});
  cs.SetArch(csaX86);
  cs.SetSyntax(cssAtt);
  ASSERT_EQ(cs.Open(kPrologue, sizeof kPrologue), CS_ERR_OK);
  std::uint64_t address = 0;
  TCsInsn insn;
  // Decodes once before Close, so that there is a record for Close to drop.
  ASSERT_TRUE(cs.GetNext(address, insn));
  cs.Close();
  EXPECT_FALSE(cs.IsOpen());
  EXPECT_FALSE(cs.GetNext(address, insn));
  cs_insn raw{};
  cs_detail detail{};
  EXPECT_FALSE(cs.GetDetail(raw, detail)); // the record went with Close
  EXPECT_EQ(cs.Arch(), csaX86);
  EXPECT_EQ(cs.Syntax(), cssAtt);
  ASSERT_EQ(cs.Open(kPrologue, sizeof kPrologue), CS_ERR_OK);
  // The AT&T syntax set before the first Open still holds: size suffixes, % before registers, and
  // the source operand first.
  EXPECT_EQ(DecodeAll(cs), (std::vector<std::string>{"pushl  %ebp", "movl  %esp, %ebp"}));
}

TEST(TCapstone, GetDetailCopiesTheLastRecordAndItsDetailWhenAskedFor) {
  for (const bool details : {false, true}) {
    TCapstone cs;
    cs.SetMode({csm32});
    cs.SetArch(csaX86);
    cs.SetDetails(details);
    ASSERT_EQ(cs.Open(kPrologue, sizeof kPrologue), CS_ERR_OK);
    std::uint64_t address = 0;
    TCsInsn insn;
    ASSERT_TRUE(cs.GetNext(address, insn));
    cs_insn raw{};
    cs_detail detail;
    // A fill pattern shows whether GetDetail wrote to the detail; with zeros, an untouched
    // structure could pass for an empty one.
    std::memset(&detail, 0xA5, sizeof detail);
    ASSERT_TRUE(cs.GetDetail(raw, detail));
    EXPECT_STREQ(raw.mnemonic, "push");
    // The pointer in the copied record tells whether there is a detail, so it has to be checked
    // before the detail is read.
    EXPECT_EQ(raw.detail != nullptr, details);
    if (details) {
      EXPECT_EQ(detail.x86.opcode[0], 0x55);
      EXPECT_EQ(detail.x86.op_count, 1);
      EXPECT_EQ(detail.x86.operands[0].reg, X86_REG_EBP);
    } else {
      EXPECT_EQ(detail.regs_read_count, 0xA5); // untouched
    }
  }
}

// One short instruction for each architecture, with its bytes in the order the mode asks for: the
// ARM word is little-endian, while the MIPS, PPC, SPARC and SysZ rows set csmBigEndian.
TEST(TCapstone, OpensEveryArchitecture) {
  struct Row {
    TCsArch arch;
    TCsMode mode;
    std::vector<std::uint8_t> code;
    std::string first;
  };
  const Row rows[] = {
      {csaARM, {csmARM}, {0x1E, 0xFF, 0x2F, 0xE1}, "bx  lr"},
      {csaARM64, {}, {0xC0, 0x03, 0x5F, 0xD6}, "ret  "},
      {csaMIPS, {csm32, csmBigEndian}, {0x03, 0xE0, 0x00, 0x08}, "jr  $ra"},
      {csaX86, {csm64}, {0x48, 0x89, 0xE5}, "mov  rbp, rsp"},
      {csaPPC, {csm32, csmBigEndian}, {0x4E, 0x80, 0x00, 0x20}, "blr  "},
      {csaSPARC, {csmBigEndian}, {0x81, 0xC3, 0xE0, 0x08}, "retl  "},
      {csaSysZ, {csmBigEndian}, {0x07, 0xFE}, "br  %r14"},
      {csaXCore, {}, {0xF6, 0x07}, "eeu  res[r6]"},
  };
  for (const Row& row : rows) {
    TCapstone cs;
    cs.SetMode(row.mode);
    cs.SetArch(row.arch);
    // The architecture number goes into the message because the rows have no names.
    ASSERT_EQ(cs.Open(row.code.data(), row.code.size()), CS_ERR_OK) << int(row.arch);
    const auto lines = DecodeAll(cs);
    // Guards the call of front() below, which is undefined on an empty vector.
    ASSERT_FALSE(lines.empty()) << int(row.arch);
    EXPECT_EQ(lines.front(), row.first) << int(row.arch);
  }
}

} // namespace
