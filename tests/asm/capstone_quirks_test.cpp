// Capstone 4's quirks and their halves, which stand in the tables of the
// stages that ask them: every quirk is answered by at least one row, and
// the encoder's search keeps the order search_order.h gives its reasons
// for, read from its tables.
#include "asm/internal/capstone_quirks.h"
#include "asm/internal/comparison_quirks.h"
#include "asm/internal/equivalence.h"
#include "asm/internal/parser.h"
#include "asm/internal/parser_quirks.h"
#include "asm/internal/search_order.h"
#include "asm/internal/verifier_quirks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <set>
#include <string_view>
#include <vector>

namespace {

using namespace bytesetasm::assembler;

// The quirk of every row of every stage's table; a search row may name none.
std::vector<CapstoneQuirk> AnsweredQuirks() {
  std::vector<CapstoneQuirk> answered;
  for (const auto& steps :
       {std::span<const SearchStep>(kPreparations), std::span<const SearchStep>(kStrategies)}) {
    for (const SearchStep& step : steps) {
      if (step.quirk) {
        answered.push_back(*step.quirk);
      }
    }
  }
  for (const CandidateFixRow& fix : kFixes) {
    if (fix.quirk) {
      answered.push_back(*fix.quirk);
    }
  }
  for (const QuirkAcceptance& row : QuirkAcceptances()) {
    answered.push_back(row.quirk);
  }
  for (const QuirkNames& row : QuirkNameRows()) {
    answered.push_back(row.quirk);
  }
  for (const QuirkReading& row : QuirkReadings()) {
    answered.push_back(row.quirk);
  }
  for (const QuirkTokens& row : QuirkTokenRows()) {
    answered.push_back(row.quirk);
  }
  return answered;
}

TEST(CapstoneQuirks, EveryQuirkHasAHalfAndADistinctName) {
  const std::vector<CapstoneQuirk> answered = AnsweredQuirks();
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < kCapstoneQuirkCount; ++i) {
    const auto quirk = static_cast<CapstoneQuirk>(i);
    EXPECT_FALSE(QuirkName(quirk).empty()) << i;
    EXPECT_TRUE(names.insert(QuirkName(quirk)).second) << QuirkName(quirk);
    EXPECT_NE(std::find(answered.begin(), answered.end(), quirk), answered.end())
        << QuirkName(quirk);
  }
  for (const CapstoneQuirk quirk : answered) {
    EXPECT_LT(static_cast<std::size_t>(quirk), kCapstoneQuirkCount);
  }
  for (const QuirkAcceptance& row : QuirkAcceptances()) {
    EXPECT_NE(row.accept, nullptr) << QuirkName(row.quirk);
  }
}

// A quirk's encoding half is a strategy or fixes of candidates, not both.
TEST(CapstoneQuirks, AQuirkIsEncodedByAStrategyOrByAFix) {
  for (const SearchStep& strategy : kStrategies) {
    for (const CandidateFixRow& fix : kFixes) {
      EXPECT_FALSE(strategy.quirk && strategy.quirk == fix.quirk)
          << strategy.name << " / " << fix.name;
    }
  }
}

// The position of the row running `run` in `rows`; the size when absent.
template <typename Row, typename Function>
std::size_t RowOf(std::span<const Row> rows, Function run) {
  const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) {
    if constexpr (requires { row.run; }) {
      return row.run == run;
    } else {
      return row.apply == run;
    }
  });
  return static_cast<std::size_t>(found - rows.begin());
}

// Each step is one row of the search, with a name of its own.
TEST(CapstoneQuirks, EveryStepOfTheSearchIsOneRow) {
  std::set<std::string_view> names;
  std::set<const void*> steps;
  const auto add = [&](std::string_view name, const void* step) {
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_TRUE(steps.insert(step).second) << name;
  };
  for (const SearchStep& row : kPreparations) {
    add(row.name, reinterpret_cast<const void*>(row.run));
  }
  for (const SearchPass& row : kPasses) {
    add(row.name, reinterpret_cast<const void*>(row.prepare));
  }
  for (const SearchStep& row : kStrategies) {
    add(row.name, reinterpret_cast<const void*>(row.run));
  }
  for (const CandidateFixRow& row : kFixes) {
    add(row.name, reinterpret_cast<const void*>(row.apply));
  }
}

// The orders search_order.h gives its reasons for, checked by the rows'
// functions; the names are the tables'.
TEST(CapstoneQuirks, TheSearchRunsInTheOrderItsReasonsNeed) {
  const std::span<const SearchStep> preparations = kPreparations;
  const std::span<const SearchStep> strategies = kStrategies;
  const std::span<const CandidateFixRow> fixes = kFixes;
  struct Before {
    std::size_t first;
    std::size_t second;
  };
  const auto name = [&](std::size_t row) {
    return row < strategies.size() ? strategies[row].name : std::string_view("(missing)");
  };
  // The preparations: the fixed forms before the request, which has none
  // for them; the size checked before any request is changed.
  EXPECT_EQ(RowOf(preparations, FixedHandForms), 0u);
  EXPECT_LT(RowOf(preparations, LibraryRequest), RowOf(preparations, AmbiguousSize));
  EXPECT_LT(RowOf(preparations, AmbiguousSize), RowOf(preparations, PatchesAndChosenEncoding));
  EXPECT_LT(RowOf(preparations, PatchesAndChosenEncoding), preparations.size());
  // The library's own prefixes first, the refused ones by hand last.
  ASSERT_EQ(std::size(kPasses), 2u);
  EXPECT_EQ(kPasses[0].prepare, RequestAsBuilt);
  EXPECT_EQ(kPasses[1].prepare, RefusedPrefixesByHand);
  // A branch is encoded by the first strategy alone.
  EXPECT_EQ(RowOf(strategies, BranchWidths), 0u);
  const std::size_t library = RowOf(strategies, LibraryEncoding);
  const Before orders[] = {
      // The forms other assemblers write, before the library's.
      {RowOf(strategies, AccumulatorExchange), library},
      {RowOf(strategies, SwappedOperands), library},
      // The library's form is the common one where it has one.
      {library, RowOf(strategies, AadAamWithoutBase)},
      {library, RowOf(strategies, ReservedNops)},
      {library, RowOf(strategies, RegisterExchange)},
      {library, RowOf(strategies, HandEncodings)},
      {library, RowOf(strategies, StackAliases)},
      {library, RowOf(strategies, StackForms)},
      // Guesses only Capstone's text confirms, after the exact request.
      {library, RowOf(strategies, MaskSizeImmediate)},
      {RowOf(strategies, MaskSizeImmediate), RowOf(strategies, EvexForm)},
      {library, RowOf(strategies, VectorIndex)},
      {library, RowOf(strategies, GatherRegisters)},
      {library, RowOf(strategies, GatherWithoutIndex)},
  };
  for (const Before& order : orders) {
    EXPECT_LT(order.first, order.second) << name(order.first) << " / " << name(order.second);
    EXPECT_LT(order.second, strategies.size()) << name(order.first);
  }
  // The manual's meaning of vpmovm2 before the one Capstone prints.
  EXPECT_EQ(RowOf(strategies, RegisterNumbersSwapped), strategies.size() - 1);

  // The fixes: the hint nop right before the canonical nop, which it skips;
  // the patched bytes before the bytes as they are, which the patch stops;
  // what Capstone prints alike after the bytes as written.
  const std::size_t asIs = RowOf(fixes, AsIs);
  EXPECT_EQ(RowOf(fixes, HintNopByNumber) + 1, RowOf(fixes, CanonicalNopFix));
  EXPECT_LT(RowOf(fixes, CanonicalNopFix), asIs);
  EXPECT_LT(RowOf(fixes, ModRmPatchFix), asIs);
  for (const auto fix : {PrefixOrders, FullWidthImmediate, RepeatAfterOperandSize,
                         ModRmFormOfDirectMove, FullEvexDisplacement}) {
    const std::size_t row = RowOf(fixes, fix);
    EXPECT_LT(asIs, row) << (row < fixes.size() ? fixes[row].name : "(missing)");
    EXPECT_LT(row, fixes.size());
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
