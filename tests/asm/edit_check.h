// The judgement of an edited listing assembled with its original (the
// record of the edits in listing_editor.h): the result is decoded again, and
// every line that was not edited must have kept its bytes and every branch
// must reach the new place of the instruction it went to (or, retargeted, of
// the instruction it now names), unless the assembler refused with an error
// or named the line in a warning.
#pragma once

#include "asm/assembler.h"
#include "core/byte_set_format.h"
#include "tests/asm/listing_editor.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace bytesetasm::testing {

// Equivalent: the same instructions as meant, branches reaching the ones
// meant, but some encoded otherwise where nothing in the text says which
// encoding (padding or a nop of another length, a displacement's width).
enum class Outcome { Exact, Warned, Equivalent, Refused, Wrong };

struct Verdict {
  Outcome outcome = Outcome::Exact;
  std::string why; // Wrong: what went wrong; Refused: the error
  // Refused because the original was found not to belong to the text.
  bool originalRefused = false;
};

// The lines the warnings name, 0-based.
inline std::set<std::size_t> NamedLines(const assembler::AssemblyResult& result) {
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

inline Verdict Refusal(const assembler::AssemblyError& error) {
  using assembler::AssemblyErrorReason;
  return {Outcome::Refused, assembler::EnglishMessage(error),
          assembler::OriginalDoesNotBelong(error.reason)};
}

inline std::string TextOf(const Scenario& s) {
  std::string text;
  for (const Line& line : s.lines) {
    text += line.text + "\n";
  }
  return text;
}

// The scenario's text, warnings, original and result, to follow a failure.
inline void Dump(const Scenario& s, std::span<const std::uint8_t> code, std::uint64_t address,
                 const assembler::AssemblyResult& result) {
  for (std::size_t k = 0; k < s.lines.size(); ++k) {
    std::printf("%3zu from %3d%s %s\n", k + 1, s.lines[k].from, s.lines[k].edited ? "*" : " ",
                s.lines[k].text.c_str());
  }
  if (result.error) {
    std::printf("%s\n", assembler::EnglishMessage(*result.error).c_str());
  }
  for (const assembler::AssemblyWarning& warning : result.warnings) {
    std::printf("%s\n", assembler::EnglishMessage(warning).c_str());
  }
  std::printf("literal %s at %llu\n", FormatByteSet(code).c_str(),
              static_cast<unsigned long long>(address));
  for (std::size_t i = 0; i < s.original.size(); ++i) {
    std::printf("original %3zu %llx %s\n", i,
                static_cast<unsigned long long>(s.original[i].address), s.original[i].text.c_str());
  }
  for (const ListedInstruction& instruction : Listed(result.bytes, address)) {
    std::printf("result %llx %s\n", static_cast<unsigned long long>(instruction.address),
                instruction.text.c_str());
  }
}

// A text that stands in more lines than the test left as they were: which
// of them is new is not told by the text (a line moved past its copies reads
// as a copy added), so it is enough that the lines of that text keep the
// original bytes of the unedited ones, whichever line keeps which.
inline bool KeptSomewhere(const Scenario& s, const std::vector<ListedInstruction>& listed,
                          const std::string& text) {
  // By the bytes as a string: GCC 12 warns wrongly on maps keyed by vectors.
  const auto key = [](const std::vector<std::uint8_t>& b) {
    return std::string(b.begin(), b.end());
  };
  std::map<std::string, int> needed;
  int lines = 0;
  int unedited = 0;
  for (std::size_t k = 0; k < s.lines.size(); ++k) {
    const Line& line = s.lines[k];
    if (line.text != text) {
      continue;
    }
    ++lines;
    if (line.from >= 0 && !line.edited) {
      ++unedited;
      ++needed[key(s.original[static_cast<std::size_t>(line.from)].bytes)];
    }
    --needed[key(listed[k].bytes)];
  }
  return lines > unedited &&
         std::all_of(needed.begin(), needed.end(), [](const auto& n) { return n.second <= 0; });
}

inline Verdict Wrong(std::size_t line, const std::string& text, const std::string& why) {
  return {Outcome::Wrong, "line " + std::to_string(line + 1) + " (" + text + "): " + why};
}

// `result` is what `s` assembled to with `code` at `address` as original.
inline Verdict JudgeEdits(const Scenario& s, const assembler::AssemblyResult& result,
                          std::uint64_t address) {
  if (result.error) {
    return Refusal(*result.error);
  }
  const std::set<std::size_t> named = NamedLines(result);
  // Texts whose lines' bytes were told to be a guess.
  std::set<std::string> guessed;
  for (const assembler::AssemblyWarning& warning : result.warnings) {
    if (warning.kind == assembler::AssemblyWarningKind::SameTextOtherBytes) {
      guessed.insert(s.lines[static_cast<std::size_t>(warning.line - 1)].text);
    }
  }
  const Verdict told{named.empty() ? Outcome::Exact : Outcome::Warned, {}};
  const std::vector<ListedInstruction> listed = Listed(result.bytes, address);
  if (listed.size() != s.lines.size()) {
    return {Outcome::Wrong, "the code lists as " + std::to_string(listed.size()) + " lines, not " +
                                std::to_string(s.lines.size())};
  }
  // Where each original instruction's line is now: known only for lines the
  // test left as they were; a line that stands twice is ambiguous.
  std::map<int, std::uint64_t> now;
  std::set<int> twice;
  std::map<int, std::size_t> lineOf; // of the lines as they were
  for (std::size_t k = 0; k < s.lines.size(); ++k) {
    const Line& line = s.lines[k];
    if (line.from >= 0 && !line.edited && !now.emplace(line.from, listed[k].address).second) {
      twice.insert(line.from);
    }
    // An edit that wrote the same text again (a retarget to the same
    // number) is no edit.
    if (line.from >= 0 &&
        (!line.edited || line.text == s.original[static_cast<std::size_t>(line.from)].text)) {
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
  // Listed code that runs across 2^32 has addresses past it; numbers in
  // the text are 32-bit.
  std::map<std::uint64_t, int> startOf; // original address -> instruction
  for (std::size_t i = 0; i < s.original.size(); ++i) {
    startOf[s.original[i].address & 0xFFFFFFFFu] = static_cast<int>(i);
  }
  const auto reachesText = [&](std::uint64_t target, std::uint64_t inside,
                               const ListedInstruction& goal, bool sameBytes) {
    const auto reached =
        std::find_if(listed.begin(), listed.end(), [&](const ListedInstruction& i) {
          return ((i.address + inside) & 0xFFFFFFFFu) == (target & 0xFFFFFFFFu);
        });
    return reached != listed.end() && s.lines[reached - listed.begin()].text == goal.text &&
           (!sameBytes || goal.relativeBranch || reached->bytes == goal.bytes);
  };
  std::size_t formsChanged = 0; // unedited branches of another length
  for (std::size_t k = 0; k < s.lines.size(); ++k) {
    const Line& line = s.lines[k];
    formsChanged +=
        line.from >= 0 && !line.edited && listed[k].relativeBranch &&
        listed[k].bytes.size() != s.original[static_cast<std::size_t>(line.from)].bytes.size();
  }
  for (std::size_t k = 0; k < s.lines.size(); ++k) {
    const Line& line = s.lines[k];
    if (named.contains(k) || guessed.contains(line.text) ||
        sameTextOtherBytes.contains(line.text)) {
      continue;
    }
    const std::optional<std::uint64_t> target = WrittenTarget(line.text);
    if (!target) {
      if (line.from < 0 || line.edited) {
        // New text: it lists as written (the editor writes listing lines).
        if (listed[k].text != line.text) {
          return Wrong(k, line.text, "lists as " + listed[k].text);
        }
      } else if (listed[k].bytes != s.original[static_cast<std::size_t>(line.from)].bytes &&
                 !KeptSomewhere(s, listed, line.text)) {
        return Wrong(k, line.text, "did not keep its bytes: " + FormatByteSet(listed[k].bytes));
      }
      continue;
    }
    if (!listed[k].relativeBranch) {
      return Wrong(k, line.text, "lists as " + listed[k].text);
    }
    // An unedited branch keeps its original form: a short one grows only
    // where its target left its reach, and none shrinks. (Where two of them
    // changed form, each short one may push the other out of reach: which
    // one grows is a choice; and of lines of one text, which keeps the
    // original bytes is not told.)
    const auto sameLine = [&](const Line& l) { return l.text == line.text; };
    if (line.from >= 0 && !line.edited && formsChanged < 2 &&
        std::count_if(s.lines.begin(), s.lines.end(), sameLine) == 1) {
      const std::size_t was = s.original[static_cast<std::size_t>(line.from)].bytes.size();
      const std::size_t is = listed[k].bytes.size();
      const auto reach = static_cast<std::int64_t>(
          static_cast<std::int32_t>(listed[k].target - (listed[k].address + was)));
      if (is < was || (is > was && was == 2 && reach >= -128 && reach <= 127)) {
        return Wrong(k, line.text,
                     "changed form (" + std::to_string(was) + " to " + std::to_string(is) +
                         " bytes) though its target " + ListedNumber(listed[k].target) +
                         " stays in reach");
      }
    }
    // The branch goes to the original instruction its number names, or
    // into it at the same offset.
    auto start = startOf.upper_bound(*target);
    const auto stays = [&] {
      return (listed[k].target & 0xFFFFFFFFu) == *target
                 ? Verdict{Outcome::Exact, {}}
                 : Wrong(k, line.text, "a target outside moved to " + listed[k].text);
    };
    // A number just past 2^32 may lie inside the instruction that runs
    // across it, whose 32-bit start is the highest.
    if (start == startOf.begin() && !startOf.empty()) {
      const ListedInstruction& last =
          s.original[static_cast<std::size_t>(startOf.rbegin()->second)];
      if (last.address + last.bytes.size() > 0x100000000ull + *target) {
        start = startOf.end();
      }
    }
    if (start == startOf.begin()) {
      if (const Verdict v = stays(); v.outcome == Outcome::Wrong) {
        return v;
      }
      continue;
    }
    --start;
    const ListedInstruction& goal = s.original[static_cast<std::size_t>(start->second)];
    const std::uint64_t inside = (*target - goal.address) & 0xFFFFFFFFu;
    if (inside >= goal.bytes.size()) {
      if (const Verdict v = stays(); v.outcome == Outcome::Wrong) {
        return v;
      }
      continue;
    }
    // A line alone in the place of the target's line takes it, untold; so
    // does the target's own line, rewritten (the text cannot tell which).
    const auto reachesLine = [&](std::size_t line) {
      return line != SIZE_MAX &&
             (listed[k].target & 0xFFFFFFFFu) == (listed[line].address & 0xFFFFFFFFu);
    };
    const auto rewritten = std::find_if(s.lines.begin(), s.lines.end(), [&](const Line& l) {
      return l.from == start->second && l.edited;
    });
    if (inside == 0 && !now.contains(start->second) &&
        (reachesLine(inPlaceOf(start->second)) ||
         (rewritten != s.lines.end() &&
          reachesLine(static_cast<std::size_t>(rewritten - s.lines.begin()))))) {
      continue;
    }
    // Lines of equal text cannot tell which is which (two of them swapped
    // is no edit): any of them will do.
    const auto sameText = [&](const Line& l) { return l.text == goal.text; };
    if (std::count_if(s.lines.begin(), s.lines.end(), sameText) > 1) {
      if (!reachesText(listed[k].target, inside, goal, false)) {
        return Wrong(k, line.text, "the branch misses every " + goal.text);
      }
      continue;
    }
    const auto moved = now.find(start->second);
    if (twice.contains(start->second)) {
      continue; // duplicated: the assembler's choice is told by a warning or fine
    }
    if (moved == now.end()) {
      // The instruction's own line is gone: a line with its text may stand
      // for it (the diff cannot tell a rewritten line from a moved one).
      if (!reachesText(listed[k].target, inside, goal, true)) {
        return Wrong(k, line.text, "the target's line is gone, but no error or warning said so");
      }
      continue;
    }
    if ((listed[k].target & 0xFFFFFFFFu) != ((moved->second + inside) & 0xFFFFFFFFu)) {
      return Wrong(k, line.text, "the branch misses " + goal.text);
    }
  }
  return told;
}

} // namespace bytesetasm::testing
