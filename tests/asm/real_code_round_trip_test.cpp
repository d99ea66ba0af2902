// Real code: the listings of the .text sections of Debian's 32-bit libc,
// libstdc++ and libgcc (packages libc6-i386, lib32stdc++6, lib32gcc-s1).
// Every line, assembled at its own address, must list as the same line;
// whole listings must assemble and list as the same text, and assemble to
// the same bytes a second time. With the original, 1 MiB of each listing
// gives the original back exactly, and edited still reaches with every
// branch the instruction it reached.
#include "core/byte_set_format.h"
#include "tests/asm/listing_check.h"
#include "tests/asm/round_trip_check.h"
#include "tests/support/elf32_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

// Gives nothing when the library is not found, which the tests take as a reason to skip, not to
// fail.
std::optional<CodeSection> LoadText(const std::string& library) {
  const std::string path = FindLib32(library);
  if (path.empty()) {
    return std::nullopt;
  }
  return ReadElf32Section(path, ".text");
}

// Returns void because GTEST_SKIP and the ASSERT macros leave the function with a plain return.
void ExpectEveryLineBack(const std::string& library) {
  const auto text = LoadText(library);
  if (!text) {
    GTEST_SKIP() << library << " (32-bit) is not installed";
  }
  TCapstone disassembler;
  ASSERT_EQ(OpenListingDecoder(disassembler, text->bytes, ListingOptions{}), CS_ERR_OK);
  std::uint64_t address = text->address;
  TCsInsn insn;
  std::size_t lines = 0;
  std::size_t sameText = 0;
  std::size_t sameBytes = 0;
  while (disassembler.GetNext(address, insn)) {
    ++lines;
    std::string line;
    AppendListingLine(line, insn.mnemonic, insn.op_str);
    // A relative branch is listed with its absolute target, so the line has to be assembled where
    // it stood; at another address its displacement would differ.
    const std::uint64_t at = static_cast<std::uint64_t>(insn.address);
    std::string back;
    std::vector<std::uint8_t> bytes;
    const LineOutcome outcome = AssembleLineBack(line, at, &back, &bytes);
    if (outcome != LineOutcome::SameText) {
      // AssembleLineBack hands back just the outcome, so on an error the line is assembled once
      // more for its message. The loop then goes on, so one run reports all failing lines.
      ADD_FAILURE() << line << " at " << at
                    << (outcome == LineOutcome::Error ? " does not assemble: " : " came back as ")
                    << (outcome == LineOutcome::Error
                            ? assembler::EnglishMessage(*assembler::Assemble(line, at).error)
                            : back);
      continue;
    }
    ++sameText;
    // The sizes are compared first, which keeps std::equal within the bytes of this instruction.
    // Other bytes are counted but are no failure: several encodings can have the same text.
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
  // The result is compared as a listing, not with the library's bytes, because without the
  // original the assembler may choose another encoding for the same text.
  const std::string again = ListingOf(first.bytes, text->address);
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing two whole listings.
  EXPECT_TRUE(again == listing) << "the listing of the assembled bytes differs";
  const assembler::AssemblyResult second = assembler::Assemble(again, text->address);
  ASSERT_FALSE(second.error) << assembler::EnglishMessage(*second.error);
  // The assembler's own choice of encodings must be stable: its output, listed and assembled
  // again, may not change any further.
  EXPECT_TRUE(second.bytes == first.bytes) << "the second round gives other bytes";
}

// The first MiB of a library's code (all of it when smaller).
std::optional<CodeSection> LoadMebibyte(const std::string& library) {
  std::optional<CodeSection> text = LoadText(library);
  // The cut may fall inside an instruction. The tests allow for that, since they list the
  // shortened bytes and use those same bytes as the original.
  if (text && text->bytes.size() > (1u << 20)) {
    text->bytes.resize(1u << 20);
  }
  return text;
}

const std::vector<std::string> kLibraries = {"libc.so.6", "libstdc++.so.6", "libgcc_s.so.1"};

TEST(RealCode, MebibyteListingWithItsOriginalGivesTheOriginalBack) {
  for (const std::string& library : kLibraries) {
    SCOPED_TRACE(library);
    const auto text = LoadMebibyte(library);
    if (!text) {
      GTEST_SKIP() << library << " (32-bit) is not installed";
    }
    const assembler::AssemblyResult result =
        AssembleWithOriginal(ListingOf(text->bytes, text->address), text->bytes, text->address);
    ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
    // Here the bytes themselves must agree, including encodings the assembler would not choose by
    // itself.
    EXPECT_TRUE(result.bytes == text->bytes) << "other bytes";
    EXPECT_TRUE(result.warnings.empty());
  }
}

// A longer instruction near the start of several routines (the second
// instruction after a ret), one instruction deleted and one replaced by a
// shorter one (neither a branch target).
void Edit(const std::vector<ListedInstruction>& listed, EditedListing& edited) {
  const std::set<std::uint64_t> targets = BranchTargets(listed);
  // Finds the first suitable instruction at or after from, or gives listed.size() when there is
  // none. Branch targets are left out because deleting one is an error and rewriting one a
  // warning; branches and .byte lines are left out so that an ordinary instruction is edited.
  const auto untargeted = [&](std::size_t from, std::size_t size) {
    for (std::size_t i = from; i < listed.size(); ++i) {
      if (!targets.contains(listed[i].address) && !listed[i].relativeBranch &&
          listed[i].bytes.size() >= size && !listed[i].text.starts_with(".byte")) {
        return i;
      }
    }
    return listed.size();
  };
  // At least 3 bytes, so that the one-byte nop put in its place really shortens the code.
  const std::size_t replaced = untargeted(listed.size() / 2, 3);
  const std::size_t deleted = untargeted(listed.size() / 3, 1);
  // This covers deleted as well: its search starts earlier and asks for less, so it finds
  // something whenever the search for replaced does.
  ASSERT_LT(replaced, listed.size());
  edited.Replace(replaced, "nop");
  edited.Delete(deleted);
  std::vector<std::size_t> routines;
  for (std::size_t i = 0; i + 2 < listed.size() && i < deleted; ++i) {
    // A listing line has two blanks behind the mnemonic even without operands, hence "ret  ". The
    // distance of more than 2000 lines spreads the insertions over the code instead of putting
    // them into neighbouring routines.
    if (listed[i].text == "ret  " && (routines.empty() || i > routines.back() + 2000)) {
      routines.push_back(i + 2);
    }
  }
  // With fewer places the test would say little about branches that cross several insertions.
  ASSERT_GE(routines.size(), 3u);
  // From the last place to the first, so that an insertion shifts just the lines behind the places
  // still to come.
  for (auto at = routines.rbegin(); at != routines.rend(); ++at) {
    edited.Insert(*at, "mov  dword ptr [ebx + 0x12345678], 0x12345678");
  }
}

TEST(RealCode, EditedMebibyteListingKeepsItsBranchTargets) {
  for (const std::string& library : kLibraries) {
    SCOPED_TRACE(library);
    const auto text = LoadMebibyte(library);
    if (!text) {
      GTEST_SKIP() << library << " (32-bit) is not installed";
    }
    const std::vector<ListedInstruction> listed = Listed(text->bytes, text->address);
    EditedListing edited(listed);
    Edit(listed, edited);
    // REAL_CODE_DUMP=DIR writes the edited listing and its original there,
    // to follow a failure with the command-line tool.
    if (const char* dump = std::getenv("REAL_CODE_DUMP")) {
      // Both files are written before the listing is assembled, so they are there even when the
      // assertion below ends the test.
      std::FILE* out = std::fopen((std::string(dump) + "/" + library + ".asm").c_str(), "w");
      std::fputs(edited.Text().c_str(), out);
      std::fclose(out);
      out = std::fopen((std::string(dump) + "/" + library + ".lit").c_str(), "w");
      std::fputs(FormatByteSet(text->bytes).c_str(), out);
      std::fprintf(out, "\n");
      std::fclose(out);
    }
    const assembler::AssemblyResult result =
        AssembleWithOriginal(edited.Text(), text->bytes, text->address);
    ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
    // The edits change addresses throughout the code, so the branches are checked against the
    // instructions they reached in the unedited listing.
    edited.ExpectFollowed(listed, result.bytes, text->address);
  }
}

// Every numeric branch target that is an instruction's address turned into a
// label in front of that instruction: the layout settles without the
// original.
TEST(RealCode, MebibyteOfLibcWithLabelsAssembles) {
  const auto text = LoadMebibyte("libc.so.6");
  if (!text) {
    GTEST_SKIP() << "libc.so.6 (32-bit) is not installed";
  }
  const std::vector<ListedInstruction> listed = Listed(text->bytes, text->address);
  // Holds the start of every listed instruction, to tell targets that can carry a label from those
  // outside the code or in the middle of an instruction.
  std::set<std::uint64_t> starts;
  for (const ListedInstruction& instruction : listed) {
    starts.insert(instruction.address);
  }
  // The address makes the name unique, and the definition and its uses arrive at the same name
  // without a table. The L in front keeps it from looking like a number.
  const auto label = [](std::uint64_t address) {
    char name[24];
    std::snprintf(name, sizeof name, "L%llx", static_cast<unsigned long long>(address));
    return std::string(name);
  };
  const std::set<std::uint64_t> targets = BranchTargets(listed);
  std::string source;
  std::size_t labelled = 0;
  for (const ListedInstruction& instruction : listed) {
    // Labels are written just for addresses that a branch goes to, on a line of their own in front
    // of the instruction.
    if (targets.contains(instruction.address)) {
      source += label(instruction.address) + ":\n";
    }
    if (instruction.relativeBranch && starts.contains(instruction.target)) {
      // Keeps the text up to the first blank and puts the label where the numeric target was.
      source += instruction.text.substr(0, instruction.text.find(' ')) + "  " +
                label(instruction.target) + "\n";
      ++labelled;
    } else {
      // A branch whose target is not the start of a listed instruction keeps its number, since no
      // label exists for it.
      source += instruction.text + "\n";
    }
  }
  // No original is given, so the assembler has to choose the size of the labelled branches itself,
  // where one branch's size can decide whether another reaches.
  const assembler::AssemblyResult result = assembler::Assemble(source, text->address);
  ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
  // Makes sure that labels really replaced numbers on a large scale; otherwise the test could pass
  // without trying the layout.
  EXPECT_GT(labelled, 10000u);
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
