// Random edits of real code, assembled with the original and checked
// independently: the result is decoded again, and every line that was not
// edited must have kept its bytes and every branch must reach the new place
// of the instruction it went to (or, retargeted, of the instruction it now
// names), unless the assembler refused with an error or named the line in a
// warning. Slices of Debian's 32-bit libc, libstdc++, libgcc and ld.so are
// edited at their own addresses and at addresses near 2^32.
//
// EDIT_CAMPAIGN_SEED and EDIT_CAMPAIGN_SCENARIOS change the fixed seed and the
// number of scenarios (the fuzz stage runs it with random seeds);
// EDIT_CAMPAIGN_DUMP=1 prints each scenario's text, warnings, original and
// result, to follow a failure.
#include "core/byte_set_format.h"
#include "tests/asm/round_trip_check.h"
#include "tests/support/elf32_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

// A line of the edited text and what it is, as the test knows it.
struct Line {
  std::string text;
  int from = -1;       // the original instruction it was listed from, or -1
  bool edited = false; // its text was changed (replaced or retargeted)
};

// The number a relative branch's line names, if it is one.
std::optional<std::uint64_t> WrittenTarget(std::string text) {
  for (const std::string prefix : {"bnd ", "notrack "}) {
    if (text.starts_with(prefix)) {
      text = text.substr(prefix.size());
    }
  }
  if (!(text.starts_with("j") || text.starts_with("call") || text.starts_with("loop") ||
        text.starts_with("xbegin"))) {
    return std::nullopt;
  }
  const std::string last = text.substr(text.rfind(' ') + 1);
  if (last.empty() || last[0] < '0' || last[0] > '9') {
    return std::nullopt;
  }
  std::size_t end = 0;
  const std::uint64_t value = std::stoull(last, &end, 0);
  if (end != last.size()) {
    return std::nullopt; // a memory operand, such as [edx + 0x2c]
  }
  return value;
}

struct Scenario {
  std::vector<ListedInstruction> original;
  std::vector<Line> lines;
  std::string what;
};

class Editor {
public:
  Editor(std::mt19937_64& random, const std::vector<ListedInstruction>& original)
      : FRandom(random), FOriginal(original) {}

  void Edit(Scenario& s) {
    const int edits = 1 + static_cast<int>(Below(4));
    for (int k = 0; k < edits && !s.lines.empty(); ++k) {
      const std::size_t at = Below(s.lines.size());
      switch (Below(7)) {
      case 0: // insert a line seen elsewhere in the code, no branch
        s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), {SomeLine(), -1});
        s.what += " insert@" + std::to_string(at);
        break;
      case 1:
        s.lines.erase(s.lines.begin() + static_cast<std::ptrdiff_t>(at));
        s.what += " delete@" + std::to_string(at);
        break;
      case 2:
        Replace(s.lines[at]);
        s.what += " replace@" + std::to_string(at);
        break;
      case 3: { // a branch to another original instruction
        const std::size_t branch = FindBranch(s, at);
        if (branch == SIZE_MAX) {
          break;
        }
        const int to = static_cast<int>(Below(FOriginal.size()));
        const std::string& text = s.lines[branch].text;
        s.lines[branch].text =
            text.substr(0, text.rfind(' ') + 1) + ListedAddress(FOriginal[to].address);
        s.lines[branch].edited = true;
        s.what += " retarget@" + std::to_string(branch);
        break;
      }
      case 4: { // the same line once more, next to it
        Line copy = s.lines[at];
        copy.from = -1;
        copy.edited = false;
        s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at) + 1, copy);
        s.what += " duplicate@" + std::to_string(at);
        break;
      }
      case 5: { // two lines swapped
        const std::size_t other = Below(s.lines.size());
        std::swap(s.lines[at], s.lines[other]);
        s.what += " swap@" + std::to_string(at) + "," + std::to_string(other);
        break;
      }
      default: // a few lines rewritten in place
        for (std::size_t i = at; i < s.lines.size() && i < at + 3; ++i) {
          Replace(s.lines[i]);
        }
        s.what += " rewrite3@" + std::to_string(at);
        break;
      }
    }
  }

private:
  // A line's text replaced by another line of the code (the same text is
  // no edit).
  void Replace(Line& line) {
    const std::string text = SomeLine();
    if (text != line.text) {
      line.text = text;
      line.edited = true;
    }
  }

  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(FRandom);
  }

  std::string SomeLine() {
    for (;;) {
      const ListedInstruction& instruction = FOriginal[Below(FOriginal.size())];
      if (!instruction.relativeBranch && !instruction.text.starts_with(".byte")) {
        return instruction.text;
      }
    }
  }

  static std::size_t FindBranch(const Scenario& s, std::size_t from) {
    for (std::size_t k = 0; k < s.lines.size(); ++k) {
      const std::size_t i = (from + k) % s.lines.size();
      const Line& line = s.lines[i];
      if (line.from >= 0 && !line.edited && WrittenTarget(line.text) &&
          !line.text.starts_with("loop") && !line.text.starts_with("jecxz")) {
        return i; // loop and jecxz reach too little for most targets
      }
    }
    return SIZE_MAX;
  }

  static std::string ListedAddress(std::uint64_t address) {
    if (address < 10) {
      return std::to_string(address);
    }
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address));
    return text;
  }

  std::mt19937_64& FRandom;
  const std::vector<ListedInstruction>& FOriginal;
};

struct Tally {
  int exact = 0;
  int warned = 0;
  int refused = 0;
};

// The lines the warnings name, 0-based.
std::set<std::size_t> NamedLines(const assembler::AssemblyResult& result) {
  std::set<std::size_t> named;
  for (const assembler::AssemblyWarning& warning : result.warnings) {
    for (const int line : {warning.line, warning.targetLine, warning.otherLine}) {
      if (line > 0) {
        named.insert(static_cast<std::size_t>(line - 1));
      }
    }
  }
  return named;
}

// A text that stands in more lines than the test left as they were: which
// of them is new is not told by the text (a line moved past its copies reads
// as a copy added), so it is enough that the lines of that text keep the
// original bytes of the unedited ones, whichever line keeps which.
bool KeptSomewhere(const Scenario& s, const std::vector<ListedInstruction>& listed,
                   const std::string& text) {
  // By the bytes as a string: GCC 12 warns wrongly on maps keyed by vectors.
  const auto key = [](const std::vector<std::uint8_t>& b) {
    return std::string(b.begin(), b.end());
  };
  std::map<std::string, int> needed;
  int lines = 0;
  for (std::size_t k = 0; k < s.lines.size(); ++k) {
    const Line& line = s.lines[k];
    if (line.text != text) {
      continue;
    }
    ++lines;
    if (line.from >= 0 && !line.edited) {
      ++needed[key(s.original[static_cast<std::size_t>(line.from)].bytes)];
    }
    --needed[key(listed[k].bytes)];
  }
  int unedited = 0;
  for (const Line& line : s.lines) {
    unedited += line.text == text && line.from >= 0 && !line.edited ? 1 : 0;
  }
  return lines > unedited &&
         std::all_of(needed.begin(), needed.end(), [](const auto& n) { return n.second <= 0; });
}

void Check(const Scenario& s, std::span<const std::uint8_t> code, std::uint64_t address,
           Tally& tally) {
  std::string text;
  for (const Line& line : s.lines) {
    text += line.text + "\n";
  }
  const assembler::AssemblyResult result = AssembleWithOriginal(text, code, address);
  if (result.error) {
    if (std::getenv("EDIT_CAMPAIGN_DUMP")) {
      std::printf("refused: %s\n", assembler::EnglishMessage(*result.error).c_str());
    }
    ++tally.refused;
    return;
  }
  const std::set<std::size_t> named = NamedLines(result);
  // Texts whose lines' bytes were told to be a guess.
  std::set<std::string> guessed;
  for (const assembler::AssemblyWarning& warning : result.warnings) {
    if (warning.kind == assembler::AssemblyWarningKind::CopyAssembledAnew ||
        warning.kind == assembler::AssemblyWarningKind::SameTextOtherBytes) {
      guessed.insert(s.lines[static_cast<std::size_t>(warning.line - 1)].text);
    }
  }
  if (std::getenv("EDIT_CAMPAIGN_DUMP")) {
    for (std::size_t k = 0; k < s.lines.size(); ++k) {
      std::printf("%3zu from %3d%s %s\n", k + 1, s.lines[k].from, s.lines[k].edited ? "*" : " ",
                  s.lines[k].text.c_str());
    }
    for (const assembler::AssemblyWarning& warning : result.warnings) {
      std::printf("%s\n", assembler::EnglishMessage(warning).c_str());
    }
    std::printf("literal %s at %llu\n", FormatByteSet(code).c_str(),
                static_cast<unsigned long long>(address));
    for (std::size_t i = 0; i < s.original.size(); ++i) {
      std::printf("original %3zu %llx %s\n", i,
                  static_cast<unsigned long long>(s.original[i].address),
                  s.original[i].text.c_str());
    }
  }
  (named.empty() ? tally.exact : tally.warned)++;
  const std::vector<ListedInstruction> listed = Listed(result.bytes, address);
  ASSERT_EQ(listed.size(), s.lines.size()) << "the code lists as other lines";
  if (std::getenv("EDIT_CAMPAIGN_DUMP")) {
    for (const ListedInstruction& instruction : listed) {
      std::printf("result %llx %s\n", static_cast<unsigned long long>(instruction.address),
                  instruction.text.c_str());
    }
  }
  // Where each original instruction's line is now: known only for lines the
  // test left as they were; a line that stands twice is ambiguous.
  std::map<int, std::uint64_t> now;
  std::set<int> twice;
  std::map<int, std::size_t> lineOf; // of the unedited lines
  for (std::size_t k = 0; k < s.lines.size(); ++k) {
    const Line& line = s.lines[k];
    if (line.from >= 0 && !line.edited && !now.emplace(line.from, listed[k].address).second) {
      twice.insert(line.from);
    }
    if (line.from >= 0 && !line.edited) {
      lineOf.emplace(line.from, k);
    }
  }
  // The one line that stands where an original instruction's line stood,
  // between the unedited lines of its neighbours (or the text's ends): a
  // line rewritten in place, or inserted where it was deleted, which no text
  // tells apart. SIZE_MAX where there is none.
  const auto inPlaceOf = [&](int instruction) -> std::size_t {
    const auto before = lineOf.find(instruction - 1);
    const auto after = lineOf.find(instruction + 1);
    const bool first = instruction == 0;
    const bool last = instruction + 1 == static_cast<int>(s.original.size());
    if ((!first && before == lineOf.end()) || (!last && after == lineOf.end())) {
      return SIZE_MAX;
    }
    const std::size_t line = first ? 0 : before->second + 1;
    const std::size_t next = last ? s.lines.size() : after->second;
    return next == line + 1 ? line : SIZE_MAX;
  };
  // Texts the original has with several byte sequences: lines of such a
  // text cannot tell which of them they were.
  std::map<std::string, std::vector<std::uint8_t>> bytesOfText;
  std::set<std::string> sameTextOtherBytes;
  for (const ListedInstruction& instruction : s.original) {
    const auto [at, added] = bytesOfText.emplace(instruction.text, instruction.bytes);
    if (!added && at->second != instruction.bytes) {
      sameTextOtherBytes.insert(instruction.text);
    }
  }
  std::map<std::uint64_t, int> startOf; // original address -> instruction
  for (std::size_t i = 0; i < s.original.size(); ++i) {
    startOf[s.original[i].address] = static_cast<int>(i);
  }
  for (std::size_t k = 0; k < s.lines.size(); ++k) {
    const Line& line = s.lines[k];
    SCOPED_TRACE("line " + std::to_string(k + 1) + ": " + line.text);
    if (named.contains(k) || guessed.contains(line.text) ||
        sameTextOtherBytes.contains(line.text)) {
      continue;
    }
    const std::optional<std::uint64_t> target = WrittenTarget(line.text);
    if (!target) {
      if (line.from < 0 || line.edited) {
        // New text: it lists as written (the editor writes listing lines).
        EXPECT_EQ(listed[k].text, line.text);
      } else if (listed[k].bytes != s.original[static_cast<std::size_t>(line.from)].bytes) {
        EXPECT_TRUE(KeptSomewhere(s, listed, line.text))
            << listed[k].text << ": its original bytes are kept by no line of its text";
      }
      continue;
    }
    ASSERT_TRUE(listed[k].relativeBranch) << listed[k].text;
    // The branch goes to the original instruction its number names, or
    // into it at the same offset. Numbers wrap at 2^32, the addresses
    // listed past it go on.
    std::uint64_t goalAddress = *target;
    if (goalAddress < s.original.front().address &&
        goalAddress + 0x100000000ull < s.original.back().address + s.original.back().bytes.size()) {
      goalAddress += 0x100000000ull;
    }
    auto start = startOf.upper_bound(goalAddress);
    if (start == startOf.begin()) {
      EXPECT_EQ(listed[k].target, *target) << "a target outside stays";
      continue;
    }
    --start;
    const ListedInstruction& goal = s.original[static_cast<std::size_t>(start->second)];
    const std::uint64_t inside = goalAddress - goal.address;
    if (inside >= goal.bytes.size()) {
      EXPECT_EQ(listed[k].target, *target) << "a target outside stays";
      continue;
    }
    // A line alone in the place of the target's line takes it, untold.
    if (const std::size_t inPlace = inPlaceOf(start->second);
        inside == 0 && !now.contains(start->second) && inPlace != SIZE_MAX &&
        listed[k].target == (listed[inPlace].address & 0xFFFFFFFFu)) {
      continue;
    }
    // Lines of equal text cannot tell which is which (two of them swapped
    // is no edit): any of them will do.
    const auto sameText = [&](const Line& l) { return l.text == goal.text; };
    if (std::count_if(s.lines.begin(), s.lines.end(), sameText) > 1) {
      const auto reached =
          std::find_if(listed.begin(), listed.end(), [&](const ListedInstruction& i) {
            return ((i.address + inside) & 0xFFFFFFFFu) == (listed[k].target & 0xFFFFFFFFu);
          });
      EXPECT_TRUE(reached != listed.end() && s.lines[reached - listed.begin()].text == goal.text)
          << "the branch misses every " << goal.text;
      continue;
    }
    const auto moved = now.find(start->second);
    if (twice.contains(start->second)) {
      continue; // duplicated: the assembler's choice is told by a warning or fine
    }
    if (moved == now.end()) {
      // The instruction's own line is gone: a line with its text may stand
      // for it (the diff cannot tell a rewritten line from a moved one).
      const auto reached =
          std::find_if(listed.begin(), listed.end(), [&](const ListedInstruction& i) {
            return ((i.address + inside) & 0xFFFFFFFFu) == (listed[k].target & 0xFFFFFFFFu);
          });
      ASSERT_TRUE(reached != listed.end() && s.lines[reached - listed.begin()].text == goal.text &&
                  (goal.relativeBranch || reached->bytes == goal.bytes))
          << "the target's line is gone, but no error or warning said so";
      continue;
    }
    EXPECT_EQ(listed[k].target, (moved->second + inside) & 0xFFFFFFFFu)
        << "the branch misses " << goal.text;
  }
}

std::vector<std::uint8_t> Slice(const CodeSection& section, std::size_t offset, std::size_t size) {
  return {section.bytes.begin() + static_cast<std::ptrdiff_t>(offset),
          section.bytes.begin() + static_cast<std::ptrdiff_t>(offset + size)};
}

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value == nullptr || *value == '\0' ? fallback : std::strtoull(value, nullptr, 0);
}

TEST(EditCampaign, RandomEditsOfRealCodeAreExactOrTold) {
  std::vector<CodeSection> sections;
  for (const char* library : {"libc.so.6", "libstdc++.so.6", "libgcc_s.so.1", "ld-linux.so.2"}) {
    const std::string path = FindLib32(library);
    if (const auto text = path.empty() ? std::nullopt : ReadElf32Section(path, ".text")) {
      sections.push_back(*text);
    }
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
    const std::uint64_t address =
        n % 5 == 4 ? 0x100000000ull - size / 2 - random() % 64 : section.address + offset;
    Scenario s;
    s.original = Listed(code, address);
    // Bytes that are no instruction run into their neighbours when listed
    // again after an edit: the instruction cut at the end is left out, and
    // slices with others are not edited.
    while (!s.original.empty() && s.original.back().text.starts_with(".byte")) {
      code.resize(code.size() - 1);
      s.original.pop_back();
    }
    if (s.original.size() < 8 ||
        std::any_of(s.original.begin(), s.original.end(),
                    [](const ListedInstruction& i) { return i.text.starts_with(".byte"); })) {
      ++skipped;
      continue;
    }
    for (std::size_t i = 0; i < s.original.size(); ++i) {
      s.lines.push_back({s.original[i].text, static_cast<int>(i)});
    }
    Editor(random, s.original).Edit(s);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", scenario " + std::to_string(n) + " at " +
                 std::to_string(address) + ":" + s.what);
    Check(s, code, address, tally);
    if (HasFatalFailure()) {
      return;
    }
  }
  std::printf("%llu scenarios: %d exact, %d with warnings, %d refused, %llu slices not edited\n",
              static_cast<unsigned long long>(scenarios), tally.exact, tally.warned, tally.refused,
              static_cast<unsigned long long>(skipped));
  EXPECT_GT(tally.exact, tally.refused) << "most edits assemble";
}

} // namespace
} // namespace bytesetasm::testing
