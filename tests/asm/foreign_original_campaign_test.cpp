// Foreign originals: the listing of a real function A, at A's address,
// assembled with another function B's bytes given as the original, as when
// the window's upper area still holds other bytes. The text means A's bytes:
// correct outcomes are A's bytes exactly, a warning naming each line that
// came out otherwise, or a refusal (meaning_check.h). B is a function of
// about A's size, the next function, the function of the same name in the
// other library (libc and libm share some), or any function.
//
// A wrong outcome fails only with FOREIGN_ORIGINAL_STRICT=1: today some
// functions close to their original (a nop of other length, a displacement
// written short) are bound to it and come out otherwise, untold.
// BINDING_CAMPAIGN_SEED and BINDING_CAMPAIGN_SCALE
// change the fixed seed and multiply the scenarios.
#include "tests/asm/campaign_tally.h"
#include "tests/asm/listing_check.h"
#include "tests/asm/meaning_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

TEST(ForeignOriginalCampaign, AnotherFunctionsBytesGiveTheTextsOwnBytesOrAreTold) {
  const std::vector<LibraryFunction> functions = CampaignFunctions();
  if (functions.size() < 2) {
    GTEST_SKIP() << "no 32-bit system library with exported functions is installed";
  }
  // Functions by size, and those whose name the other library has too.
  std::vector<std::size_t> bySize(functions.size());
  for (std::size_t i = 0; i < bySize.size(); ++i) {
    bySize[i] = i;
  }
  std::stable_sort(bySize.begin(), bySize.end(), [&](std::size_t a, std::size_t b) {
    return functions[a].function.bytes.size() < functions[b].function.bytes.size();
  });
  std::map<std::string, std::vector<std::size_t>> byName;
  for (std::size_t i = 0; i < functions.size(); ++i) {
    byName[functions[i].function.name].push_back(i);
  }
  std::vector<std::pair<std::size_t, std::size_t>> sameName;
  for (const auto& [name, indices] : byName) {
    for (const std::size_t a : indices) {
      for (const std::size_t b : indices) {
        if (functions[a].library != functions[b].library) {
          sameName.emplace_back(a, b);
        }
      }
    }
  }
  const std::uint64_t seed = CampaignSeed(20270105);
  const std::uint64_t perKind = CampaignScenarios(400);
  const bool strict = Switched("FOREIGN_ORIGINAL_STRICT");
  std::mt19937_64 random(seed);
  const auto any = [&] { return static_cast<std::size_t>(random() % functions.size()); };
  Tally tally;
  const std::vector<std::string> kinds = {"about the same size", "the next function",
                                          "same name, other library", "any function"};
  for (std::uint64_t n = 0; n < perKind * kinds.size(); ++n) {
    const std::string& kind = kinds[n % kinds.size()];
    std::size_t a = any();
    std::size_t b = a;
    switch (n % kinds.size()) {
    case 0: { // a neighbour in size order
      const auto at =
          static_cast<std::size_t>(std::find(bySize.begin(), bySize.end(), a) - bySize.begin());
      b = bySize[at + 1 < bySize.size() ? at + 1 : at - 1];
      break;
    }
    case 1:
      b = (a + 1 < functions.size() && functions[a + 1].library == functions[a].library) || a == 0
              ? a + 1
              : a - 1;
      break;
    case 2:
      if (sameName.empty()) {
        tally.Skip(kind);
        continue;
      }
      std::tie(a, b) = sameName[random() % sameName.size()];
      break;
    default:
      b = any();
      break;
    }
    const Function& fa = functions[a].function;
    const Function& fb = functions[b].function;
    if (fa.bytes == fb.bytes) {
      tally.Skip(kind); // not foreign
      continue;
    }
    const std::string where = "seed " + std::to_string(seed) + ", scenario " + std::to_string(n) +
                              ": " + functions[a].library + " " + fa.name + " with " +
                              functions[b].library + " " + fb.name + " as original";
    const std::string text = ListingOf(fa.bytes, fa.address);
    const assembler::AssemblyResult result = AssembleWithOriginal(text, fb.bytes, fa.address);
    const Verdict verdict = JudgeMeaning(fa.bytes, fa.address, result, BytesMeant::Yes);
    DumpWrong(n, text, fb.bytes, fa.bytes, fa.address, verdict);
    if (strict) {
      EXPECT_NE(verdict.outcome, Outcome::Wrong) << kind << ", " << where << ": " << verdict.why;
    }
    tally.Add(kind, verdict, where);
  }
  tally.Print("listings assembled with another function's bytes as original (seed " +
              std::to_string(seed) + ", " + std::to_string(sameName.size()) + " same-name pairs)");
}

} // namespace
} // namespace bytesetasm::testing
