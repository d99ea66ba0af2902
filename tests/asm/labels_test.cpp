// Labels as branch targets, immediates and displacements, with forward and
// backward references, and the layout that settles the branch sizes.
#include "tests/asm/listing_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

// Assembles a text that is expected to be valid and returns its bytes. A failure is recorded here
// without ending the test, so callers that index the result check its size first.
std::vector<std::uint8_t> AssembleOk(const std::string& text, std::uint64_t address = 0) {
  const assembler::AssemblyResult result = assembler::Assemble(text, address);
  // The message after << is evaluated just when the check fails, that is when there is an error to
  // dereference.
  EXPECT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
  return result.bytes;
}

TEST(Labels, LoopWithForwardAndBackwardReferences) {
  const std::string source = "start:\n"
                             "  mov ecx, 10\n"
                             "loop_top: dec ecx\n"
                             "  jnz loop_top   ; backward\n"
                             "  jmp done       ; forward\n"
                             "  nop\n"
                             "done: ret\n";
  // loop_top is at 5 and jnz ends at 8, so it stores -3, which is 253. The jmp ends at 10 and done
  // is at 11, hence 1.
  EXPECT_EQ(bytesetasm::FormatByteSet(AssembleOk(source)),
            "{ 185, 10, 0, 0, 0, 73, 117, 253, 235, 1, 144, 195 }");
  EXPECT_EQ(ListingOf(AssembleOk(source, 0x1000), 0x1000), "mov  ecx, 0xa\n"
                                                           "dec  ecx\n"
                                                           "jne  0x1005\n"
                                                           "jmp  0x100b\n"
                                                           "nop  \n"
                                                           "ret  \n");
}

// A label met after other lines sends the whole text through the layout,
// which starts again at the first line's address.
TEST(Labels, FirstLabelAfterOtherLinesKeepsTheirAddresses) {
  const std::string source = "nop\n"
                             "call  0x1010\n"
                             "here: jmp here\n";
  // here is 0x1006: one byte of nop and five of call after 0x1000. The call keeps its target if
  // the second start uses the same address.
  EXPECT_EQ(ListingOf(AssembleOk(source, 0x1000), 0x1000), "nop  \n"
                                                           "call  0x1010\n"
                                                           "jmp  0x1006\n");
}

// A forward branch over 130 bytes needs the near form, which moves the label
// it jumps to; the layout repeats until nothing moves.
TEST(Labels, ForwardBranchGrowsUntilTheLayoutSettles) {
  std::string source = "jmp far_away\n";
  for (int i = 0; i < 130; ++i) {
    source += "nop\n";
  }
  source += "far_away: ret\n";
  const std::vector<std::uint8_t> bytes = AssembleOk(source);
  // Five bytes for the near jump, then the nops and ret. The distance is 130 in either form, above
  // the 127 a short jump can go.
  ASSERT_EQ(bytes.size(), 5u + 130u + 1u);
  EXPECT_EQ(bytesetasm::FormatByteSet(std::span(bytes).first(5)), "{ 233, 130, 0, 0, 0 }");
}

TEST(Labels, JustWithinShortReach) {
  std::string source = "back: ";
  for (int i = 0; i < 126; ++i) {
    source += "nop\n";
  }
  source += "jmp back\n";
  const std::vector<std::uint8_t> bytes = AssembleOk(source);
  ASSERT_EQ(bytes.size(), 128u);
  // The jump starts at 126 and ends at 128, so it stores -128, the furthest a short one goes back;
  // one more nop would need the near form.
  EXPECT_EQ(bytesetasm::FormatByteSet(std::span(bytes).last(2)), "{ 235, 128 }");
}

TEST(Labels, InLinesWrittenAsTheListingWritesThem) {
  EXPECT_EQ(bytesetasm::FormatByteSet(AssembleOk("top:\ndec  ecx\njne  top\nmov  eax, top\n")),
            "{ 73, 117, 253, 184, 0, 0, 0, 0 }");
}

TEST(Labels, ValuesInImmediatesAndDisplacements) {
  const std::string source = "mov eax, table\n"
                             "mov ecx, [table + 4]\n"
                             "push table - 1\n"
                             "table: db 1, 2, 3, 4, 5, 6, 7, 8\n";
  const std::vector<std::string> lines = LinesOf(ListingOf(AssembleOk(source, 0x400000), 0x400000));
  // The data bytes are listed as instructions too, so the number of lines has a lower bound only.
  ASSERT_GE(lines.size(), 3u);
  // The three instructions take 5, 6 and 5 bytes, which puts table 0x10 after the start.
  EXPECT_EQ(lines[0], "mov  eax, 0x400010");
  EXPECT_EQ(lines[1], "mov  ecx, dword ptr [0x400014]");
  EXPECT_EQ(lines[2], "push  0x40000f");
}

TEST(Labels, SeveralLabelsOnOneLineAndALabelAtTheEnd) {
  // a and b are both 0, and c, with nothing after it, is the end address 6.
  EXPECT_EQ(bytesetasm::FormatByteSet(AssembleOk("a: b: jmp b\njmp a\njmp c\nc:\n")),
            "{ 235, 254, 235, 252, 235, 0 }");
}

TEST(Labels, ShortAndNearFixTheBranchWidth) {
  // The near jump ends at 7 and stores -7 in four bytes although one would do.
  EXPECT_EQ(bytesetasm::FormatByteSet(AssembleOk("top: jmp short top\njmp near top\nje short done\n"
                                                "done:")),
            "{ 235, 254, 233, 249, 255, 255, 255, 116, 0 }");
  std::string source = "jmp short far_away\n";
  for (int i = 0; i < 130; ++i) {
    source += "nop\n";
  }
  // The same distance as in the growing jump above, but short forbids the near form.
  source += "far_away: ret\n";
  const assembler::AssemblyResult result = assembler::Assemble(source);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(assembler::EnglishMessage(*result.error),
            "line 1, column 5: branch target out of reach\njmp short far_away");
}

TEST(Labels, LoopTargetOutOfReachIsAnError) {
  std::string source = "top:\n";
  for (int i = 0; i < 200; ++i) {
    source += "nop\n";
  }
  source += "loop top\n";
  const assembler::AssemblyResult result = assembler::Assemble(source);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(assembler::EnglishMessage(*result.error),
            "line 202, column 6: branch target out of reach\nloop top");
  EXPECT_TRUE(result.bytes.empty());
}

} // namespace
} // namespace bytesetasm::testing
