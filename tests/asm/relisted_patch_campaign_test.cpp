// Relisted patches: a real function patched (three `inc eax` inserted before
// one of its instructions, its branches made to reach their instructions'
// new places), listed again at the same address, and that listing assembled
// with the unpatched bytes as original, as when the window's upper area
// still holds the bytes from before. The text means the patched bytes:
// correct outcomes are those bytes exactly, a warning naming each line that
// came out otherwise, or a refusal (meaning_check.h).
//
// A wrong outcome fails only with RELISTED_STRICT=1. BINDING_CAMPAIGN_SEED
// and BINDING_CAMPAIGN_SCALE change the fixed seed and multiply the
// scenarios.
#include "tests/asm/campaign_tally.h"
#include "tests/asm/listing_check.h"
#include "tests/asm/meaning_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

// The width of a relative branch's displacement, at the end of its bytes;
// nothing for the 16-bit forms, which this patching leaves alone.
std::optional<std::size_t> DisplacementWidth(const std::vector<std::uint8_t>& bytes) {
  std::size_t at = 0;
  while (at < bytes.size() &&
         (bytes[at] == 0xF2 || bytes[at] == 0xF3 || bytes[at] == 0x2E || bytes[at] == 0x3E)) {
    ++at; // bnd, notrack and the branch hints
  }
  if (at >= bytes.size()) {
    return std::nullopt;
  }
  const std::uint8_t op = bytes[at];
  if ((op >= 0x70 && op <= 0x7F) || op == 0xEB || (op >= 0xE0 && op <= 0xE3)) {
    return 1;
  }
  if (op == 0xE8 || op == 0xE9 ||
      (op == 0x0F && at + 1 < bytes.size() && bytes[at + 1] >= 0x80 && bytes[at + 1] <= 0x8F) ||
      (op == 0xC7 && at + 1 < bytes.size() && bytes[at + 1] == 0xF8)) {
    return 4;
  }
  return std::nullopt;
}

// `code` with three `inc eax` before its instruction `before` (or at its
// end), every branch into the function following its instruction; nothing
// when a short branch no longer reaches.
std::optional<std::vector<std::uint8_t>> Patched(const std::vector<ListedInstruction>& listed,
                                                 std::size_t before) {
  constexpr std::size_t kAdded = 3;
  const std::uint64_t start = listed.front().address;
  const std::uint64_t end = listed.back().address + listed.back().bytes.size();
  const std::uint64_t at = before < listed.size() ? listed[before].address : end;
  const auto moved = [&](std::uint64_t address) {
    return address >= at && address < end ? address + kAdded : address;
  };
  std::vector<std::uint8_t> patched;
  for (std::size_t i = 0; i <= listed.size(); ++i) {
    if (i == before) {
      patched.insert(patched.end(), kAdded, 0x40);
    }
    if (i == listed.size()) {
      break;
    }
    std::vector<std::uint8_t> bytes = listed[i].bytes;
    if (listed[i].relativeBranch) {
      const std::optional<std::size_t> width = DisplacementWidth(bytes);
      if (!width) {
        return std::nullopt;
      }
      const std::uint64_t target =
          listed[i].target < start ? listed[i].target : moved(listed[i].target);
      const auto displacement = static_cast<std::int64_t>(target) -
                                static_cast<std::int64_t>(moved(listed[i].address) + bytes.size());
      if (*width == 1 && (displacement < -128 || displacement > 127)) {
        return std::nullopt;
      }
      const auto value = static_cast<std::int32_t>(displacement);
      std::memcpy(bytes.data() + bytes.size() - *width, &value, *width);
    }
    patched.insert(patched.end(), bytes.begin(), bytes.end());
  }
  return patched;
}

TEST(RelistedPatchCampaign, APatchListedAgainGivesThePatchOrIsTold) {
  const std::vector<LibraryFunction> functions = CampaignFunctions();
  if (functions.empty()) {
    GTEST_SKIP() << "no 32-bit system library with exported functions is installed";
  }
  const std::uint64_t seed = CampaignSeed(20270106);
  const std::uint64_t perKind = CampaignScenarios(400);
  const bool strict = Switched("RELISTED_STRICT");
  std::mt19937_64 random(seed);
  Tally tally;
  const std::vector<std::string> kinds = {"at the start", "before any line",
                                          "before a branch target", "at the end"};
  for (std::uint64_t n = 0; n < perKind * kinds.size(); ++n) {
    const std::string& kind = kinds[n % kinds.size()];
    const LibraryFunction& chosen = functions[random() % functions.size()];
    const Function& f = chosen.function;
    const std::vector<ListedInstruction> listed = Listed(f.bytes, f.address);
    std::vector<std::size_t> places;
    switch (n % kinds.size()) {
    case 0:
      places = {0};
      break;
    case 1:
      places = {random() % listed.size()};
      break;
    case 2: {
      const std::set<std::uint64_t> targets = BranchTargets(listed);
      for (std::size_t i = 0; i < listed.size(); ++i) {
        if (targets.contains(listed[i].address)) {
          places.push_back(i);
        }
      }
      break;
    }
    default:
      places = {listed.size()};
      break;
    }
    const std::size_t before = places.empty() ? SIZE_MAX : places[random() % places.size()];
    const std::optional<std::vector<std::uint8_t>> patched =
        before == SIZE_MAX ? std::nullopt : Patched(listed, before);
    if (!patched) {
      tally.Skip(kind);
      continue;
    }
    const std::string where = "seed " + std::to_string(seed) + ", scenario " + std::to_string(n) +
                              ": " + chosen.library + " " + f.name + ", patched before line " +
                              std::to_string(before + 1);
    ASSERT_EQ(Listed(*patched, f.address).size(), listed.size() + 3) << where << ": patched wrong";
    const std::string text = ListingOf(*patched, f.address);
    const assembler::AssemblyResult result = AssembleWithOriginal(text, f.bytes, f.address);
    const Verdict verdict = JudgeMeaning(*patched, f.address, result, BytesMeant::Yes);
    DumpWrong(n, text, f.bytes, *patched, f.address, verdict);
    if (strict) {
      EXPECT_NE(verdict.outcome, Outcome::Wrong) << kind << ", " << where << ": " << verdict.why;
    }
    tally.Add(kind, verdict, where);
  }
  tally.Print("patched functions listed again, with the unpatched bytes as original (seed " +
              std::to_string(seed) + ")");
}

} // namespace
} // namespace bytesetasm::testing
