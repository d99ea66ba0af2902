// Real code that runs across 2^32: slices of Debian's 32-bit libm listed at
// addresses that put the wrap inside them, one line deleted or inserted
// before the wrap (or after it), assembled with the original. Every branch
// after the wrap must still reach its instruction's new place, as before it
// (edit_check.h), or be warned about or refused.
//
// The unedited listing must give the original back, and a wrong outcome of
// an edit fails. BINDING_CAMPAIGN_SEED and
// BINDING_CAMPAIGN_SCALE change the fixed seed and multiply the scenarios;
// BINDING_CAMPAIGN_DUMP=1 prints every scenario.
#include "tests/asm/campaign_tally.h"
#include "tests/asm/edit_check.h"
#include "tests/asm/listing_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

constexpr std::uint64_t kWrap = 0x100000000ull;

enum class Side { Before, After };

struct Kind {
  std::string name;
  Side side;
  bool edited; // else the listing as it is, which must give the original back
  bool insert; // else delete
  bool nop;    // insert a nop, else a line seen elsewhere in the code
};

TEST(WrapCampaign, EditsBeforeTheWrapMoveTheBranchesAfterIt) {
  const std::vector<Library> libraries = Libraries({"libm.so.6"});
  if (libraries.empty()) {
    GTEST_SKIP() << "the 32-bit libm is not installed";
  }
  const CodeSection& section = libraries.front().text;
  const std::vector<Kind> kinds = {{"unedited", Side::Before, false, false, false},
                                   {"delete before the wrap", Side::Before, true, false, false},
                                   {"insert before the wrap", Side::Before, true, true, false},
                                   {"insert nop before it", Side::Before, true, true, true},
                                   {"delete after the wrap", Side::After, true, false, false}};
  const std::uint64_t seed = CampaignSeed(20270104);
  const std::uint64_t perKind = CampaignScenarios(500);
  std::mt19937_64 random(seed);
  Tally tally;
  for (std::uint64_t n = 0; n < perKind * kinds.size(); ++n) {
    const Kind& kind = kinds[n % kinds.size()];
    std::vector<std::uint8_t> code;
    std::uint64_t address = 0;
    Scenario s;
    std::size_t firstAfter = 0; // the first line past the wrap
    for (int attempt = 0; attempt < 50 && s.lines.empty(); ++attempt) {
      const std::size_t size = 200 + random() % 1000;
      const std::size_t offset = random() % (section.bytes.size() - size);
      code.assign(section.bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                  section.bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
      address = kWrap - size / 4 - random() % (size / 2);
      std::vector<ListedInstruction> original = Listed(code, address);
      while (!original.empty() && original.back().text.starts_with(".byte")) {
        code.pop_back();
        original.pop_back();
      }
      firstAfter = static_cast<std::size_t>(
          std::find_if(original.begin(), original.end(),
                       [](const ListedInstruction& i) { return i.address >= kWrap; }) -
          original.begin());
      if (AllInstructions(original) && firstAfter >= 4 && firstAfter + 4 <= original.size()) {
        s = Unedited(std::move(original));
      }
    }
    if (s.lines.empty()) {
      tally.Skip(kind.name);
      continue;
    }
    Editor editor(random, s.original);
    const std::size_t at = kind.side == Side::Before
                               ? editor.Below(firstAfter)
                               : firstAfter + editor.Below(s.lines.size() - firstAfter);
    if (!kind.edited) {
      s.what = " unedited";
    } else if (kind.insert) {
      editor.InsertAt(s, at, kind.nop ? "nop  " : editor.SomeLine());
    } else {
      editor.DeleteAt(s, at);
    }
    const std::string where = "seed " + std::to_string(seed) + ", scenario " + std::to_string(n) +
                              " at " + std::to_string(address) + ":" + s.what;
    const assembler::AssemblyResult result = AssembleWithOriginal(TextOf(s), code, address);
    const Verdict verdict = JudgeEdits(s, result, address);
    if (std::getenv("BINDING_CAMPAIGN_DUMP") || verdict.outcome == Outcome::Wrong) {
      Dump(s, code, address, result);
    }
    EXPECT_NE(verdict.outcome, Outcome::Wrong) << kind.name << ", " << where << ": " << verdict.why;
    tally.Add(kind.name, verdict, where);
  }
  tally.Print("edits of libm listed across 2^32, with the original (seed " + std::to_string(seed) +
              ")");
}

} // namespace
} // namespace bytesetasm::testing
