// Edits of real code one kind at a time, assembled with the original the
// text was listed from and judged independently (edit_check.h): per kind,
// how many came out exact, warned about, refused, or wrong (other bytes than
// the text means, and no warning naming the line). Slices of Debian's
// 32-bit libc, libm, libstdc++, libgcc and ld.so, at their own addresses.
//
// A wrong outcome fails, and so does any edit, however heavy, refused as if
// the original did not belong to the text: it is the one the text was
// listed from; and so does a share below 99 % of ordinary single edits (an
// inserted, deleted or retargeted line, a changed immediate or register)
// that come out exact without a warning. BINDING_CAMPAIGN_SEED and
// BINDING_CAMPAIGN_SCALE change the fixed seed and multiply the scenarios;
// BINDING_CAMPAIGN_DUMP=1 prints every scenario (a wrong one is always
// printed).
#include "tests/asm/campaign_tally.h"
#include "tests/asm/edit_check.h"
#include "tests/asm/listing_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

struct Kind {
  std::string name;
  bool ordinary;           // a single edit a user makes every day
  std::size_t minSize;     // of the slice, in bytes
  std::size_t maxSize;     // exclusive
  std::size_t minBranches; // the slice must have as many
  std::function<bool(Editor&, Scenario&)> edit;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"insert line", true, 64, 464, 0, [](Editor& e, Scenario& s) { return e.Insert(s); }},
      {"insert nop", true, 64, 464, 0,
       [](Editor& e, Scenario& s) { return e.InsertText(s, "nop  "); }},
      // Deleting the only line leaves no text.
      {"delete", true, 64, 464, 0,
       [](Editor& e, Scenario& s) { return s.lines.size() > 1 && e.Delete(s); }},
      {"immediate", true, 64, 464, 0, [](Editor& e, Scenario& s) { return e.ChangeImmediate(s); }},
      {"register", true, 64, 464, 0, [](Editor& e, Scenario& s) { return e.ChangeRegister(s); }},
      {"retarget", true, 64, 464, 1, [](Editor& e, Scenario& s) { return e.Retarget(s); }},
      {"replace", false, 64, 464, 0, [](Editor& e, Scenario& s) { return e.Replace(s); }},
      {"duplicate", false, 64, 464, 0, [](Editor& e, Scenario& s) { return e.Duplicate(s); }},
      {"swap", false, 64, 464, 0, [](Editor& e, Scenario& s) { return e.Swap(s); }},
      {"rewrite3", false, 64, 464, 0, [](Editor& e, Scenario& s) { return e.Rewrite(s, 3); }},
      {"mix of 1-4", false, 64, 464, 0,
       [](Editor& e, Scenario& s) {
         e.Edit(s);
         return true;
       }},
      // Most of a slice rewritten: three lines in four, in a row.
      {"rewrite 3/4", false, 80, 160, 0,
       [](Editor& e, Scenario& s) { return e.Rewrite(s, s.lines.size() * 3 / 4); }},
      {"retarget 30", false, 600, 1600, 30,
       [](Editor& e, Scenario& s) {
         for (int k = 0; k < 30; ++k) {
           e.Retarget(s);
         }
         return true;
       }},
  };
  return kinds;
}

std::size_t Branches(const std::vector<ListedInstruction>& listed) {
  return static_cast<std::size_t>(std::count_if(
      listed.begin(), listed.end(), [](const ListedInstruction& i) { return i.relativeBranch; }));
}

TEST(EditKindsCampaign, EachKindOfEditIsExactOrTold) {
  const std::vector<Library> libraries =
      Libraries({"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1", "ld-linux.so.2"});
  if (libraries.empty()) {
    GTEST_SKIP() << "no 32-bit system library is installed";
  }
  const std::uint64_t seed = CampaignSeed(20270103);
  const std::uint64_t perKind = CampaignScenarios(600);
  std::mt19937_64 random(seed);
  Tally tally;
  for (std::uint64_t n = 0; n < perKind * Kinds().size(); ++n) {
    const Kind& kind = Kinds()[n % Kinds().size()];
    const CodeSection& section = libraries[(n / Kinds().size()) % libraries.size()].text;
    // A slice of instructions only, cut after a whole instruction.
    std::vector<std::uint8_t> code;
    std::uint64_t address = 0;
    Scenario s;
    for (int attempt = 0; attempt < 50 && s.lines.empty(); ++attempt) {
      // One ordinary edit in four is of a few instructions only, as a
      // short function is, where the share of lines kept moves most.
      const bool small = kind.ordinary && random() % 4 == 0;
      const std::size_t size =
          small ? 2 + random() % 30 : kind.minSize + random() % (kind.maxSize - kind.minSize);
      const std::size_t offset = random() % (section.bytes.size() - size);
      code.assign(section.bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                  section.bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
      address = section.address + offset;
      std::vector<ListedInstruction> original = Listed(code, address);
      while (!original.empty() && original.back().text.starts_with(".byte")) {
        code.pop_back();
        original.pop_back();
      }
      if (original.size() >= (small ? 1 : 8) && AllInstructions(original) &&
          Branches(original) >= kind.minBranches) {
        s = Unedited(std::move(original));
      }
    }
    Editor editor(random, s.original);
    if (s.lines.empty() || !kind.edit(editor, s)) {
      tally.Skip(kind.name);
      continue;
    }
    const std::string where = "seed " + std::to_string(seed) + ", scenario " + std::to_string(n) +
                              " at " + std::to_string(address) + ":" + s.what;
    const assembler::AssemblyResult result = AssembleWithOriginal(TextOf(s), code, address);
    const Verdict verdict = JudgeEdits(s, result, address);
    if (std::getenv("BINDING_CAMPAIGN_DUMP") || verdict.outcome == Outcome::Wrong) {
      std::printf("scenario %s, %s\n", kind.name.c_str(), where.c_str());
      Dump(s, code, address, result);
    }
    EXPECT_NE(verdict.outcome, Outcome::Wrong) << kind.name << ", " << where << ": " << verdict.why;
    EXPECT_FALSE(verdict.originalRefused)
        << kind.name << ", " << where << ": refused its own original: " << verdict.why;
    tally.Add(kind.name, verdict, where);
  }
  tally.Print("edits of real code with their original, per kind (seed " + std::to_string(seed) +
              ")");
  Tally::Counts ordinary;
  for (const Kind& kind : Kinds()) {
    if (kind.ordinary) {
      ordinary += tally.Of(kind.name);
    }
  }
  std::printf("ordinary single edits: %d, exact without a warning %.2f %%, warned %.2f %%, "
              "refused %.2f %% (the original %.2f %%)\n",
              ordinary.Total(), 100.0 * ordinary.exact / ordinary.Total(),
              100.0 * ordinary.warned / ordinary.Total(),
              100.0 * ordinary.refused / ordinary.Total(),
              100.0 * ordinary.refusedOriginal / ordinary.Total());
  EXPECT_GE(100 * ordinary.exact, 99 * ordinary.Total())
      << "fewer than 99 % of the ordinary single edits came out exact without a warning";
}

} // namespace
} // namespace bytesetasm::testing
