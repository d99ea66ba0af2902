// The judgement of a listing assembled to bytes it is known to mean: the
// text is the listing of `meant` at `address` (another function's bytes
// given as its original, a patch listed again, no original at all). Each
// line must come out as it was listed: the same text, the same bytes where
// the bytes are known, a branch reaching the instruction its number named
// at that instruction's place now (or the number itself, outside the code),
// unless a warning names the line or the assembler refused. A line of the
// same text and other bytes is the same instruction encoded otherwise:
// where every branch still reaches the instruction meant, the code is
// equivalent, not wrong (which padding or displacement width the listed
// bytes had, the text does not say).
#pragma once

#include "asm/assembler.h"
#include "core/byte_set_format.h"
#include "tests/asm/edit_check.h"
#include "tests/asm/round_trip_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace bytesetasm::testing {

// Without an original a line's bytes are what its text says and no more
// (padding comes back short): only its text and its branch are judged.
enum class BytesMeant { Yes, No };

inline Verdict JudgeMeaning(std::span<const std::uint8_t> meant, std::uint64_t address,
                            const assembler::AssemblyResult& result, BytesMeant bytesMeant) {
  if (result.error) {
    return Refusal(*result.error);
  }
  const std::vector<ListedInstruction> lines = Listed(meant, address);
  const std::vector<ListedInstruction> got = Listed(result.bytes, address);
  if (got.size() != lines.size()) {
    return {Outcome::Wrong, "the code lists as " + std::to_string(got.size()) + " lines, not " +
                                std::to_string(lines.size())};
  }
  const std::set<std::size_t> named = NamedLines(result);
  bool encodedOtherwise = false;
  std::map<std::uint64_t, std::size_t> startOf; // 32-bit address -> line
  for (std::size_t k = 0; k < lines.size(); ++k) {
    startOf[lines[k].address & 0xFFFFFFFFu] = k;
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (named.contains(k)) {
      continue;
    }
    const ListedInstruction& line = lines[k];
    if (!line.relativeBranch) {
      if (got[k].text != line.text) {
        return Wrong(k, line.text,
                     "came out as " + got[k].text + " " + FormatByteSet(got[k].bytes) + ", meant " +
                         FormatByteSet(line.bytes));
      }
      encodedOtherwise |= bytesMeant == BytesMeant::Yes && got[k].bytes != line.bytes;
      continue;
    }
    // The instruction the number names (or is inside of), where it is now.
    std::uint64_t expected = line.target;
    auto start = startOf.upper_bound(line.target);
    if (start != startOf.begin()) {
      --start;
      const ListedInstruction& goal = lines[start->second];
      const std::uint64_t inside = line.target - (goal.address & 0xFFFFFFFFu);
      if (inside < goal.bytes.size()) {
        expected = (got[start->second].address + inside) & 0xFFFFFFFFu;
      }
    }
    if (!got[k].relativeBranch || (got[k].target & 0xFFFFFFFFu) != expected) {
      return Wrong(k, line.text,
                   "came out as " + got[k].text + ", meant to reach " + ListedNumber(expected));
    }
  }
  if (encodedOtherwise) {
    return {Outcome::Equivalent, {}};
  }
  return {result.warnings.empty() ? Outcome::Exact : Outcome::Warned, {}};
}

// MEANING_CAMPAIGN_DUMP=DIR writes each wrong scenario to DIR as N.txt
// (the text), N.original (the literal given, if any) and N.meant (the
// address, the literal meant and the verdict), to be run again through
// bytesetasm-cli.
inline void DumpWrong(std::uint64_t scenario, const std::string& text,
                      std::span<const std::uint8_t> original, std::span<const std::uint8_t> meant,
                      std::uint64_t address, const Verdict& verdict) {
  const char* dir = std::getenv("MEANING_CAMPAIGN_DUMP");
  if (dir == nullptr || verdict.outcome != Outcome::Wrong) {
    return;
  }
  const std::string base = std::string(dir) + "/" + std::to_string(scenario);
  const auto write = [](const std::string& path, const std::string& content) {
    if (std::FILE* file = std::fopen(path.c_str(), "w")) {
      std::fputs(content.c_str(), file);
      std::fclose(file);
    }
  };
  write(base + ".txt", text);
  if (!original.empty()) {
    write(base + ".original", FormatByteSet(original) + "\n");
  }
  write(base + ".meant",
        std::to_string(address) + "\n" + FormatByteSet(meant) + "\n" + verdict.why + "\n");
}

} // namespace bytesetasm::testing
