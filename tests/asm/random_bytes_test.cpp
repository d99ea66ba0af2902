// Random bytes list as anything Capstone 4 can print, including texts it
// prints wrongly (some AVX-512 forms). Each such line, assembled at its own
// address, must give an error or bytes that list as the same line: never
// bytes that list differently.
#include "tests/asm/listing_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

TEST(RandomBytes, EveryLineAssemblesToItsTextOrFails) {
  std::mt19937 random(20261215);
  std::vector<std::uint8_t> bytes(1 << 16);
  for (std::uint8_t& b : bytes) {
    b = static_cast<std::uint8_t>(random());
  }
  // Addresses follow the listing: the lines of .byte take one byte each.
  TCapstone disassembler;
  disassembler.SetMode(TCsMode{csm32});
  disassembler.SetArch(csaX86);
  ASSERT_EQ(disassembler.Open(bytes.data(), bytes.size()), CS_ERR_OK);
  std::uint64_t address = 0x10000;
  std::uint64_t instructionAddress = address;
  TCsInsn insn;
  std::size_t lines = 0;
  std::size_t same = 0;
  while (disassembler.GetNext(address, insn)) {
    const std::string line = insn.mnemonic + "  " + insn.op_str;
    std::string back;
    const LineOutcome outcome = AssembleLineBack(line, instructionAddress, &back);
    EXPECT_NE(outcome, LineOutcome::DifferentText) << line << " came back as " << back;
    same += outcome == LineOutcome::SameText ? 1 : 0;
    ++lines;
    instructionAddress = address;
  }
  // Nearly all lines assemble; the rest are texts no encoding prints.
  EXPECT_GT(same * 1000, lines * 995) << same << " of " << lines;
}

} // namespace
} // namespace bytesetasm::testing
