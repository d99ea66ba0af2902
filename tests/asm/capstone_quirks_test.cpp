// The table of Capstone 4's quirks: every row answers its quirk with at
// least one half, a row is asked at a stage exactly when it accepts, and its
// encoding half is a row of the encoder's tables, which run in the order
// encoder.h documents.
#include "asm/internal/capstone_quirks.h"
#include "asm/internal/encoding_search.h"
#include "asm/internal/equivalence.h"
#include "asm/internal/parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

namespace {

using namespace bytesetasm::assembler;

TEST(CapstoneQuirks, EveryRowHasAHalfAndADistinctName) {
  std::set<std::string_view> names;
  for (const CapstoneQuirk& quirk : CapstoneQuirks()) {
    EXPECT_TRUE(names.insert(quirk.name).second) << quirk.name;
    EXPECT_TRUE(quirk.encode != nullptr || quirk.fix != nullptr || quirk.accept != nullptr ||
                quirk.names != nullptr || quirk.read != nullptr || quirk.printed != nullptr)
        << quirk.name;
    EXPECT_EQ(quirk.stage == AcceptStage::None, quirk.accept == nullptr) << quirk.name;
    EXPECT_FALSE(quirk.encode != nullptr && quirk.fix != nullptr) << quirk.name;
  }
}

// encoder.h's lists, by the names of the rows.
TEST(CapstoneQuirks, EncoderTablesRunInTheDocumentedOrder) {
  const std::vector<std::string_view> strategies = {
      "fixed hand forms",
      "the library's request",
      "ambiguous size",
      "patches and chosen encoding",
      "the request as built",
      "branch widths 8/32/16/none",
      "xchg of the accumulator with itself",
      "swapped operands",
      "the library's encoding",
      "aad and aam without their base",
      "reserved nops with registers",
      "xchg of two registers in the 86/87 form",
      "mov to a segment register, by hand",
      "x87 alias opcodes",
      "x87 stack forms",
      "mask x size x immediate",
      "EVEX form",
      "vector index",
      "gather registers",
      "gather without index",
      "registers Capstone prints swapped",
      "prefixes the library refused, by hand",
  };
  std::vector<std::string_view> searched;
  for (const SearchStrategy& strategy : SearchStrategies()) {
    searched.push_back(strategy.name);
    // Rows 6 to 21 run once for each request the request rows make.
    const auto row = searched.size();
    EXPECT_EQ(strategy.eachRequest, row >= 6 && row <= 21) << strategy.name;
  }
  EXPECT_EQ(searched, strategies);

  const std::vector<std::string_view> fixes = {
      "hint nop by its number",
      "canonical nop",
      "ModRM patch",
      "as is",
      "prefix orders",
      "full-width immediate",
      "repeat prefix after the operand size",
      "ModRM form of a direct move",
      "32-bit EVEX displacement",
  };
  std::vector<std::string_view> offered;
  for (const CandidateFixRow& fix : CandidateFixes()) {
    offered.push_back(fix.name);
  }
  EXPECT_EQ(offered, fixes);
}

// A quirk's encoding half is in the search, once, and a row of the search
// or of the fixes that is some quirk's half belongs to one row only.
TEST(CapstoneQuirks, EncodingHalvesAreRowsOfTheEncodersTables) {
  const std::span<const SearchStrategy> strategies = SearchStrategies();
  const std::span<const CandidateFixRow> fixes = CandidateFixes();
  std::set<const void*> halves;
  for (const CapstoneQuirk& quirk : CapstoneQuirks()) {
    if (quirk.encode != nullptr) {
      EXPECT_EQ(std::count_if(strategies.begin(), strategies.end(),
                              [&](const SearchStrategy& s) { return s.run == quirk.encode; }),
                1)
          << quirk.name;
      EXPECT_TRUE(halves.insert(reinterpret_cast<const void*>(quirk.encode)).second) << quirk.name;
    }
    if (quirk.fix != nullptr) {
      EXPECT_EQ(std::count_if(fixes.begin(), fixes.end(),
                              [&](const CandidateFixRow& f) { return f.apply == quirk.fix; }),
                1)
          << quirk.name;
      EXPECT_TRUE(halves.insert(reinterpret_cast<const void*>(quirk.fix)).second) << quirk.name;
    }
  }
}

Instruction Parsed(std::string_view line, Statement& room) {
  LineFailure failure;
  EXPECT_TRUE(ParseStatement(line, room, failure)) << line;
  return room.instruction;
}

// A row that says what Capstone's text stands for rewrites it once: read
// twice, vpmovm2q's swapped numbers would be swapped back.
TEST(CapstoneQuirks, WhatTheTextStandsForIsReadOnce) {
  struct Case {
    std::string_view written;
    std::string_view printed;
    std::vector<std::uint8_t> bytes;
    bool same;
  };
  const Case cases[] = {
      {"vpmovm2q zmm6, k5", "vpmovm2q  zmm5, k6", {}, true},
      {"vpmovm2q zmm5, k6", "vpmovm2q  zmm5, k6", {}, false},
      // rdpid eax is printed rdseed eax: the bytes tell them apart.
      {"rdpid eax", "rdseed  eax", {}, true},
      {"rdpid eax", "rdseed  eax", {0xF3, 0x0F, 0xC7, 0xF8}, true},
      {"rdpid eax", "rdseed  eax", {0x0F, 0xC7, 0xF8}, false},
      {"rdseed eax", "rdseed  eax", {0x0F, 0xC7, 0xF8}, true},
  };
  for (const Case& c : cases) {
    Statement writtenRoom;
    Statement printedRoom;
    const Instruction written = Parsed(c.written, writtenRoom);
    const Instruction printed = Parsed(c.printed, printedRoom);
    EXPECT_EQ(SameInstruction(written, printed, 0, c.bytes), c.same)
        << c.written << " / " << c.printed;
  }
}

} // namespace
