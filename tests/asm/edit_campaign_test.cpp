// Random edits of real code, assembled with the original and checked
// independently (edit_check.h). Slices of Debian's 32-bit libc, libstdc++,
// libgcc and ld.so are edited at their own addresses and at addresses near
// 2^32.
//
// EDIT_CAMPAIGN_SEED and EDIT_CAMPAIGN_SCENARIOS change the fixed seed and the
// number of scenarios (the fuzz stage runs it with random seeds);
// EDIT_CAMPAIGN_DUMP=1 prints each scenario's text, warnings, original and
// result, to follow a failure (a wrong one is always printed). Scenarios
// across 2^32 are counted apart.
#include "tests/asm/campaign_tally.h"
#include "tests/asm/edit_check.h"
#include "tests/asm/listing_editor.h"
#include "tests/support/elf32_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

std::vector<std::uint8_t> Slice(const CodeSection& section, std::size_t offset, std::size_t size) {
  return {section.bytes.begin() + static_cast<std::ptrdiff_t>(offset),
          section.bytes.begin() + static_cast<std::ptrdiff_t>(offset + size)};
}

TEST(EditCampaign, RandomEditsOfRealCodeAreExactOrTold) {
  std::vector<CodeSection> sections;
  for (const Library& library :
       Libraries({"libc.so.6", "libstdc++.so.6", "libgcc_s.so.1", "ld-linux.so.2"})) {
    sections.push_back(library.text);
  }
  if (sections.empty()) {
    GTEST_SKIP() << "no 32-bit system library is installed";
  }
  const std::uint64_t seed = FromEnvironment("EDIT_CAMPAIGN_SEED", 20261215);
  const std::uint64_t scenarios = FromEnvironment("EDIT_CAMPAIGN_SCENARIOS", 3000);
  std::mt19937_64 random(seed);
  Tally tally;
  std::uint64_t skipped = 0;
  for (std::uint64_t n = 0; n < scenarios; ++n) {
    const CodeSection& section = sections[n % sections.size()];
    const std::size_t size = 64 + random() % 400;
    const std::size_t offset = random() % (section.bytes.size() - size);
    std::vector<std::uint8_t> code = Slice(section, offset, size);
    const bool wraps = n % 5 == 4;
    const std::uint64_t address =
        wraps ? 0x100000000ull - size / 2 - random() % 64 : section.address + offset;
    std::vector<ListedInstruction> original = Listed(code, address);
    // Bytes that are no instruction run into their neighbours when listed
    // again after an edit: the instruction cut at the end is left out, and
    // slices with others are not edited.
    while (!original.empty() && original.back().text.starts_with(".byte")) {
      code.resize(code.size() - 1);
      original.pop_back();
    }
    if (original.size() < 8 || !AllInstructions(original)) {
      ++skipped;
      continue;
    }
    Scenario s = Unedited(std::move(original));
    Editor(random, s.original).Edit(s);
    const std::string where = "seed " + std::to_string(seed) + ", scenario " + std::to_string(n) +
                              " at " + std::to_string(address) + ":" + s.what;
    const assembler::AssemblyResult result = AssembleWithOriginal(TextOf(s), code, address);
    const Verdict verdict = JudgeEdits(s, result, address);
    if (std::getenv("EDIT_CAMPAIGN_DUMP") || verdict.outcome == Outcome::Wrong) {
      Dump(s, code, address, result);
    }
    EXPECT_NE(verdict.outcome, Outcome::Wrong) << where << ": " << verdict.why;
    tally.Add(wraps ? "across 2^32" : "at its address", verdict, where);
  }
  Tally::Counts counts;
  for (const auto& [kind, c] : tally.All()) {
    counts.exact += c.exact;
    counts.warned += c.warned;
    counts.refused += c.refused;
  }
  std::printf("%llu scenarios: %d exact, %d with warnings, %d refused, %llu slices not edited\n",
              static_cast<unsigned long long>(scenarios), counts.exact, counts.warned,
              counts.refused, static_cast<unsigned long long>(skipped));
  tally.Print("edit mix, per place");
  EXPECT_GT(counts.exact, counts.refused) << "most edits assemble";
}

} // namespace
} // namespace bytesetasm::testing
