// Real code: the listings of the .text sections of Debian's 32-bit libc,
// libstdc++ and libgcc (packages libc6-i386, lib32stdc++6, lib32gcc-s1).
// Every line, assembled at its own address, must list as the same line;
// whole listings must assemble and list as the same text, and assemble to
// the same bytes a second time.
#include "tests/asm/listing_check.h"
#include "tests/support/elf32_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

std::optional<CodeSection> LoadText(const std::string& library) {
  const std::string path = FindLib32(library);
  if (path.empty()) {
    return std::nullopt;
  }
  return ReadElf32Section(path, ".text");
}

void ExpectEveryLineBack(const std::string& library) {
  const auto text = LoadText(library);
  if (!text) {
    GTEST_SKIP() << library << " (32-bit) is not installed";
  }
  TCapstone disassembler;
  disassembler.SetMode(TCsMode{csm32});
  disassembler.SetArch(csaX86);
  ASSERT_EQ(disassembler.Open(text->bytes.data(), text->bytes.size()), CS_ERR_OK);
  std::uint64_t address = text->address;
  TCsInsn insn;
  std::size_t lines = 0;
  std::size_t sameText = 0;
  std::size_t sameBytes = 0;
  while (disassembler.GetNext(address, insn)) {
    ++lines;
    const std::string line = insn.mnemonic + "  " + insn.op_str;
    const std::uint64_t at = static_cast<std::uint64_t>(insn.address);
    std::string back;
    std::vector<std::uint8_t> bytes;
    const LineOutcome outcome = AssembleLineBack(line, at, &back, &bytes);
    if (outcome != LineOutcome::SameText) {
      ADD_FAILURE() << line << " at " << at
                    << (outcome == LineOutcome::Error ? " does not assemble: " : " came back as ")
                    << (outcome == LineOutcome::Error
                            ? assembler::EnglishMessage(*assembler::Assemble(line, at).error)
                            : back);
      continue;
    }
    ++sameText;
    if (bytes.size() == insn.size && std::equal(bytes.begin(), bytes.end(), insn.bytes.begin())) {
      ++sameBytes;
    }
  }
  EXPECT_EQ(sameText, lines);
  ::testing::Test::RecordProperty("lines", static_cast<int>(lines));
  ::testing::Test::RecordProperty("same_bytes", static_cast<int>(sameBytes));
  std::printf("%s: %zu lines, %zu give the same text, %zu the same bytes\n", library.c_str(), lines,
              sameText, sameBytes);
}

void ExpectWholeListingBack(const std::string& library) {
  const auto text = LoadText(library);
  if (!text) {
    GTEST_SKIP() << library << " (32-bit) is not installed";
  }
  const std::string listing = ListingOf(text->bytes, text->address);
  const assembler::AssemblyResult first = assembler::Assemble(listing, text->address);
  ASSERT_FALSE(first.error) << assembler::EnglishMessage(*first.error);
  const std::string again = ListingOf(first.bytes, text->address);
  EXPECT_TRUE(again == listing) << "the listing of the assembled bytes differs";
  const assembler::AssemblyResult second = assembler::Assemble(again, text->address);
  ASSERT_FALSE(second.error) << assembler::EnglishMessage(*second.error);
  EXPECT_TRUE(second.bytes == first.bytes) << "the second round gives other bytes";
}

TEST(RealCode, EveryLineOfLibcAssemblesBackToItsText) {
  ExpectEveryLineBack("libc.so.6");
}

TEST(RealCode, EveryLineOfLibstdcxxAssemblesBackToItsText) {
  ExpectEveryLineBack("libstdc++.so.6");
}

TEST(RealCode, EveryLineOfLibgccAssemblesBackToItsText) {
  ExpectEveryLineBack("libgcc_s.so.1");
}

TEST(RealCode, WholeListingOfLibstdcxxRoundTrips) {
  ExpectWholeListingBack("libstdc++.so.6");
}

TEST(RealCode, WholeListingOfLibgccRoundTrips) {
  ExpectWholeListingBack("libgcc_s.so.1");
}

} // namespace
} // namespace bytesetasm::testing
