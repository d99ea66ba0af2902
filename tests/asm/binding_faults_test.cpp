// Faults once found in binding a text to its original, each as a row with
// the outcome the program must have; the campaigns over real code
// (edit_kinds_campaign_test.cpp and the others) measure the same at large.
#include "tests/asm/edit_check.h"
#include "tests/asm/listing_check.h"
#include "tests/asm/round_trip_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

struct FaultRow {
  std::string name;
  std::string text;
  std::vector<std::uint8_t> original; // at address 0
  std::vector<std::uint8_t> bytes;    // what the text means
  // 0: the bytes, without any warning; otherwise the bytes with a warning
  // naming this line (1-based), or an error.
  int warnedLine = 0;
};

// Rows by name in gtest's messages.
void PrintTo(const FaultRow& row, std::ostream* out) {
  *out << row.name;
}

// `listing` with `from` replaced by `to` (once).
std::string Replaced(std::string listing, const std::string& from, const std::string& to) {
  const std::size_t at = listing.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? listing : listing.replace(at, from.size(), to);
}

// `listing` with `inserted` put after its line `after` (1-based).
std::string Inserted(const std::string& listing, int after, const std::string& inserted) {
  std::size_t at = 0;
  for (int line = 0; line < after; ++line) {
    at = listing.find('\n', at) + 1;
  }
  return listing.substr(0, at) + inserted + listing.substr(at);
}

std::string Repeated(const std::string& line, int times) {
  std::string lines;
  for (int k = 0; k < times; ++k) {
    lines += line + "\n";
  }
  return lines;
}

std::vector<FaultRow> Rows() {
  const std::vector<std::uint8_t> twoBranches = {133, 192, 116, 8, 72,  117,
                                                 4,   64,  235, 0, 144, 195};
  const std::vector<std::uint8_t> frame = {85, 137, 229, 93, 195};
  const std::vector<std::uint8_t> longNop = {85, 137, 229, 49, 192, 64, 67, 93, 195, 102, 144};
  std::vector<std::uint8_t> frameWithIncs = {85, 137, 229};
  frameWithIncs.insert(frameWithIncs.end(), 16, 64);
  frameWithIncs.insert(frameWithIncs.end(), {93, 195});
  return {
      // The row the others are measured against: a line inserted, the
      // padding kept, the branch over it grown by one.
      {"LineInsertedAfterPadding",
       "jmp  6\nlea  esi, [esi]\ninc  eax\nret\n",
       {235, 4, 141, 116, 38, 0, 195},
       {235, 5, 141, 116, 38, 0, 64, 195},
       0},
      // The original's jne 3 is edited to 4, inside its mov, which no
      // original branch reaches: the text's own 4 (the inc after the new
      // nop) told, or an error; not the mov followed silently.
      {"TargetInsideAnInstructionNoBranchReached",
       "jne  4\nnop\ninc  eax\nmov  eax, 1\nret\n",
       {117, 1, 64, 184, 1, 0, 0, 0, 195},
       {117, 2, 144, 64, 184, 1, 0, 0, 0, 195},
       1},
      {"TwoBranchesRetargetedToAKeptLine",
       Replaced(Replaced(ListingOf(twoBranches), "je  0xc", "je  0xa"), "jne  0xb", "jne  0xa"),
       twoBranches,
       {133, 192, 116, 6, 72, 117, 3, 64, 235, 0, 144, 195},
       0},
      {"SixteenLinesInsertedIntoAShortFunction",
       Inserted(ListingOf(frame), 2, Repeated("inc  eax", 16)), frame, frameWithIncs, 0},
      {"NopInsertedWhereTheOriginalHasALongOne",
       Inserted(ListingOf(longNop), 1, "nop\n"),
       longNop,
       {85, 144, 137, 229, 49, 192, 64, 67, 93, 195, 102, 144},
       0},
  };
}

class BindingFault : public ::testing::TestWithParam<FaultRow> {};

TEST_P(BindingFault, HasTheOutcomeTheTextMeans) {
  const FaultRow& row = GetParam();
  SCOPED_TRACE(row.text);
  const assembler::AssemblyResult result = AssembleWithOriginal(row.text, row.original, 0);
  if (row.warnedLine != 0 && result.error) {
    return; // refused: the text does not say enough
  }
  ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
  EXPECT_EQ(FormatByteSet(result.bytes), FormatByteSet(row.bytes));
  if (row.warnedLine == 0) {
    for (const assembler::AssemblyWarning& warning : result.warnings) {
      ADD_FAILURE() << "needless " << assembler::EnglishMessage(warning);
    }
  } else {
    EXPECT_TRUE(NamedLines(result).contains(static_cast<std::size_t>(row.warnedLine - 1)))
        << "no warning names line " << row.warnedLine;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, BindingFault, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<FaultRow>& info) {
                           return info.param.name;
                         });

} // namespace
} // namespace bytesetasm::testing
