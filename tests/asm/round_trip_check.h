// Test helpers for assembling with the original: a listing edited line by
// line, and the check that the assembled code keeps what was not edited and
// that every relative branch still reaches the instruction it reached.
#pragma once

#include "asm/assembler.h"
#include "core/listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace bytesetasm::testing {

struct ListedInstruction {
  std::uint64_t address = 0;
  std::vector<std::uint8_t> bytes;
  std::string text; // as the listing writes it, without line end
  bool relativeBranch = false;
  std::uint64_t target = 0; // of a relative branch
};

inline std::vector<ListedInstruction> Listed(std::span<const std::uint8_t> code,
                                             std::uint64_t address) {
  static const std::set<std::string> kBranches = {
      "call", "ja",  "jae", "jb",  "jbe",  "jcxz",  "je",     "jecxz",
      "jg",   "jge", "jl",  "jle", "jmp",  "jne",   "jno",    "jnp",
      "jns",  "jo",  "jp",  "js",  "loop", "loope", "loopne", "xbegin"};
  TCapstone decoder;
  ListingOptions options;
  options.address = address;
  EXPECT_EQ(OpenListingDecoder(decoder, code, options), CS_ERR_OK);
  std::vector<ListedInstruction> listed;
  TCsInsn insn;
  std::uint64_t next = address;
  while (decoder.GetNext(next, insn)) {
    ListedInstruction instruction;
    instruction.address = static_cast<std::uint64_t>(insn.address);
    instruction.bytes.assign(insn.bytes.begin(), insn.bytes.begin() + insn.size);
    AppendListingLine(instruction.text, insn.mnemonic, insn.op_str);
    // The mnemonic after any prefix word, such as bnd.
    const std::string mnemonic = insn.mnemonic.substr(insn.mnemonic.rfind(' ') + 1);
    instruction.relativeBranch = kBranches.contains(mnemonic) && !insn.op_str.empty() &&
                                 insn.op_str[0] >= '0' && insn.op_str[0] <= '9';
    if (instruction.relativeBranch) {
      instruction.target = std::stoull(insn.op_str, nullptr, 0);
    }
    listed.push_back(std::move(instruction));
  }
  return listed;
}

// A listing being edited: its lines, each with the original instruction it
// was listed from or replaces (-1 for an inserted line).
class EditedListing {
public:
  explicit EditedListing(const std::vector<ListedInstruction>& original) {
    for (std::size_t i = 0; i < original.size(); ++i) {
      FLines.push_back({original[i].text, static_cast<int>(i), false});
    }
  }

  void Insert(std::size_t before, const std::string& text) {
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(before), {text, -1, false});
  }
  void Delete(std::size_t line) {
    FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(line));
  }
  void Replace(std::size_t line, const std::string& text) {
    FLines[line] = {text, FLines[line].from, true};
  }

  std::string Text() const {
    std::string text;
    for (const Line& line : FLines) {
      text += line.text + "\n";
    }
    return text;
  }

  // The assembled code lists as one instruction a line; each line from the
  // original has its text, the bytes of a line that is no branch are the
  // original ones, and a branch to an original instruction, or into one,
  // reaches that instruction's line at the same offset (a target outside the
  // original stays).
  void ExpectFollowed(const std::vector<ListedInstruction>& original,
                      std::span<const std::uint8_t> assembled, std::uint64_t address) const {
    const std::vector<ListedInstruction> result = Listed(assembled, address);
    ASSERT_EQ(result.size(), FLines.size()) << "the code lists as other lines";
    std::map<std::uint64_t, std::uint64_t> moved; // original address -> new one
    std::map<std::uint64_t, std::size_t> startOf; // original address -> size, of lines kept
    for (std::size_t k = 0; k < FLines.size(); ++k) {
      if (FLines[k].from >= 0) {
        const ListedInstruction& from = original[static_cast<std::size_t>(FLines[k].from)];
        moved[from.address] = result[k].address;
        startOf[from.address] = FLines[k].replaced ? 1 : from.bytes.size();
      }
    }
    std::size_t branches = 0;
    for (std::size_t k = 0; k < FLines.size(); ++k) {
      if (FLines[k].from < 0 || FLines[k].replaced) {
        continue;
      }
      const ListedInstruction& was = original[static_cast<std::size_t>(FLines[k].from)];
      const ListedInstruction& is = result[k];
      SCOPED_TRACE("line " + std::to_string(k + 1) + ": " + was.text);
      if (!was.relativeBranch) {
        EXPECT_EQ(is.text, was.text);
        EXPECT_EQ(is.bytes, was.bytes);
        continue;
      }
      ++branches;
      // The instruction the target is at or inside: the target follows it,
      // at the same offset; outside the original it stays.
      auto to = moved.upper_bound(was.target);
      std::uint64_t expected = was.target;
      if (to != moved.begin()) {
        --to;
        const std::uint64_t inside = was.target - to->first;
        const auto instruction = startOf.find(to->first);
        if (instruction != startOf.end() && inside < instruction->second) {
          expected = to->second + inside;
        }
      }
      ASSERT_TRUE(is.relativeBranch) << is.text;
      EXPECT_EQ(is.target, expected);
      EXPECT_GE(is.bytes.size(), was.bytes.size()) << "branches only grow";
    }
    ::testing::Test::RecordProperty("branches", static_cast<int>(branches));
  }

private:
  struct Line {
    std::string text;
    int from;
    bool replaced;
  };
  std::vector<Line> FLines;
};

// Addresses that relative branches of `listed` go to.
inline std::set<std::uint64_t> BranchTargets(const std::vector<ListedInstruction>& listed) {
  std::set<std::uint64_t> targets;
  for (const ListedInstruction& instruction : listed) {
    if (instruction.relativeBranch) {
      targets.insert(instruction.target);
    }
  }
  return targets;
}

inline assembler::AssemblyResult AssembleWithOriginal(const std::string& text,
                                                      std::span<const std::uint8_t> original,
                                                      std::uint64_t address) {
  assembler::AssemblyOptions options;
  options.address = address;
  options.original = original;
  return assembler::Assemble(text, options);
}

} // namespace bytesetasm::testing
