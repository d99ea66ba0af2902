// The bytes a text was listed from (the original), listed as the conversion
// lists them and matched line by line against the text (line_diff.h): a line
// equal to an original line (comments and trailing blanks aside) is kept, in
// order or moved, and keeps that instruction's bytes where they still list as
// the line; an original instruction whose line gave way to other lines in the
// same place (a few lines rewritten in place) is replaced by the line at its
// position there. A numeric branch target in the original follows its
// instruction to its line, and a target inside an instruction follows it
// too, at the same offset.
//
// The original belongs to the text (Fit) when at least half of its
// instructions keep their line, the kept lines make at least a quarter of the
// text's statements, and the branches standing where the original's branches
// stood do not mostly go elsewhere (two or more, and more than the kept
// branches): otherwise the text was listed from other bytes or at another
// address, and binding its numbers to this original would be a guess.
//
// This is the assembler's binding to the original, made before any line is
// parsed: which lines keep which bytes (KeptBy) and where a numeric branch
// target goes (Resolve). The layout (layout_items.h) reads both.
#pragma once

#include "asm/internal/line_diff.h"
#include "asm/internal/listed_number.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

struct OriginalInstruction {
  std::uint32_t offset = 0; // in the original
  std::uint8_t size = 0;
  bool relativeBranch = false; // jmp, jcc, call, loop*, jecxz, xbegin to a number
  std::uint64_t target = 0;    // of a relative branch, as listed
};

// What became of an original instruction's line.
enum class LineFate : std::uint8_t {
  Gone,     // deleted, or among many lines rewritten
  Kept,     // the same text, in order
  Moved,    // the same text, found once in each text, out of order
  Replaced, // rewritten in place by the line at its position
};

enum class TargetKind {
  Absolute,   // outside the original: the number stays
  Line,       // the start of an instruction whose line is kept
  Rewritten,  // the start of an instruction whose line was rewritten in place
  Inside,     // inside an instruction whose line is kept: it follows, same offset
  Deleted,    // the start of an instruction whose line is gone
  InsideLost, // inside an instruction whose line is gone or rewritten
};

struct TargetBinding {
  TargetKind kind = TargetKind::Absolute;
  std::uint32_t line = 0;        // Line, Rewritten, Inside: the text line it goes to
  std::uint32_t offset = 0;      // Inside, InsideLost: bytes into the instruction
  std::uint32_t instruction = 0; // the original instruction (not for Absolute)
  bool moved = false;            // Line, Inside: the line was matched as moved
};

enum class OriginalFit {
  Belongs,
  FewLinesInCommon,
  BranchesDisagree,
};

class OriginalCode {
public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // `lines` are the text's lines without line ends.
  OriginalCode(std::span<const std::uint8_t> bytes, std::uint64_t address,
               std::span<const std::string_view> lines);

  OriginalFit Fit() const { return FFit; }
  std::size_t InstructionCount() const { return FInstructions.size(); }
  std::size_t KeptCount() const { return FKeptCount; }
  std::size_t DisagreeingBranches() const { return FDisagreeing; }

  // The original instruction line `line` keeps, or kNone.
  std::uint32_t KeptBy(std::size_t line) const { return FKept[line]; }
  const OriginalInstruction& Instruction(std::uint32_t index) const { return FInstructions[index]; }
  std::span<const std::uint8_t> BytesOf(std::uint32_t index) const {
    return FBytes.subspan(FInstructions[index].offset, FInstructions[index].size);
  }
  std::uint64_t AddressOf(std::uint32_t index) const {
    return FAddress + FInstructions[index].offset;
  }

  // What a numeric branch target is.
  TargetBinding Resolve(std::uint64_t target) const;

  // For a kept line, a line of the text that is not kept and has the same
  // text (an inserted copy); for a line that is not kept, a kept line with the
  // same text. kNone when there is none.
  std::uint32_t CopyOf(std::size_t line) const;
  // For a line that is not kept: the kept lines with its text keep original
  // bytes that differ among them.
  bool CopyBytesVary(std::size_t line) const;

  // An original instruction with the line's text whose line is gone or
  // rewritten (the line might be it), or kNone.
  std::uint32_t LostWithTextOf(std::size_t line) const;

private:
  struct CopyIndex;

  void IndexStarts();
  void KeepSameStart(std::size_t same);
  void Match(std::span<const std::string_view> lines, std::size_t same,
             const std::vector<std::string_view>& original);
  void KeepLine(std::uint32_t line, std::uint32_t instruction, LineFate fate);
  void KeepInOrder(std::span<const std::string_view> lines, std::uint32_t first,
                   std::span<const LinePair> inOrder);
  void ReplaceInPlace(std::span<const std::uint32_t> newLines,
                      std::span<const std::uint32_t> goneLines);
  void FindCopies(std::span<const std::string_view> lines);
  void MarkKeptCopied(std::span<const std::string_view> lines, CopyIndex& copies);
  void MarkAddedCopies(std::span<const std::string_view> lines, const CopyIndex& copies);
  void FindOtherBytes(std::span<const std::string_view> lines, std::size_t same,
                      const std::vector<std::string_view>& original);
  void JudgeFit(std::span<const std::string_view> lines, std::size_t same,
                const std::vector<std::string_view>& original);

  std::span<const std::uint8_t> FBytes;
  std::uint64_t FAddress;
  std::vector<OriginalInstruction> FInstructions;
  // A bit a byte, set where an instruction starts, and the instructions
  // before each 64 bytes: an address gives its instruction at once.
  std::vector<std::uint64_t> FStarts;
  std::vector<std::uint32_t> FStartsBefore;
  std::vector<std::uint32_t> FKept;       // by text line
  std::vector<std::uint32_t> FLineOf;     // by original instruction: its text line, or kNone
  std::vector<LineFate> FFate;            // by original instruction
  std::vector<std::uint32_t> FCopy;       // by text line; empty when there are no copies
  std::vector<std::uint32_t> FOtherBytes; // by text line; empty when there are none
  std::vector<bool> FCopyBytesVary;       // by text line; empty when none vary
  std::size_t FKeptCount = 0;
  std::size_t FDisagreeing = 0;
  OriginalFit FFit = OriginalFit::Belongs;
};

} // namespace bytesetasm::assembler
