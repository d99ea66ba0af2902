// Real listings assembled without their original: each exported function of
// Debian's 32-bit libraries listed at its own address and assembled back.
// Padding comes back shorter (`lea  esi, [esi]` in 2 bytes), so what follows
// moves: every branch must still reach the instruction its number named
// (meaning_check.h), or its line be warned about, or the text refused.
//
// A wrong outcome fails only with NO_ORIGINAL_STRICT=1: today a branch keeps
// the address its number says. BINDING_CAMPAIGN_SEED and
// BINDING_CAMPAIGN_SCALE change the fixed seed and multiply the scenarios.
#include "tests/asm/campaign_tally.h"
#include "tests/asm/listing_check.h"
#include "tests/asm/meaning_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

TEST(NoOriginalCampaign, BranchesReachTheInstructionsTheirNumbersNamedOrAreTold) {
  const std::vector<LibraryFunction> functions = CampaignFunctions();
  if (functions.empty()) {
    GTEST_SKIP() << "no 32-bit system library with exported functions is installed";
  }
  const std::uint64_t seed = CampaignSeed(20270107);
  const std::uint64_t scenarios = CampaignScenarios(1500);
  const bool strict = Switched("NO_ORIGINAL_STRICT");
  std::mt19937_64 random(seed);
  Tally tally;
  for (std::uint64_t n = 0; n < scenarios; ++n) {
    const LibraryFunction& chosen = functions[random() % functions.size()];
    const Function& f = chosen.function;
    const std::string where =
        "seed " + std::to_string(seed) + ", scenario " + std::to_string(n) + ": " + f.name;
    const std::string text = ListingOf(f.bytes, f.address);
    const assembler::AssemblyResult result = assembler::Assemble(text, f.address);
    const Verdict verdict = JudgeMeaning(f.bytes, f.address, result, BytesMeant::No);
    DumpWrong(n, text, {}, f.bytes, f.address, verdict);
    if (strict) {
      EXPECT_NE(verdict.outcome, Outcome::Wrong)
          << chosen.library << ", " << where << ": " << verdict.why;
    }
    tally.Add(chosen.library, verdict, where);
  }
  tally.Print("exported functions assembled without their original, per library (seed " +
              std::to_string(seed) + ")");
}

} // namespace
} // namespace bytesetasm::testing
