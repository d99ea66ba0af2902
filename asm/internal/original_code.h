// The bytes a text was listed from (the original), listed as the conversion
// lists them and matched line by line against the text (line_diff.h): a line
// equal to an original line (comments and trailing blanks aside) is kept, in
// order or moved, and keeps that instruction's bytes where they still list as
// the line; an original instruction whose line gave way to other lines in the
// same place (a few lines rewritten in place) is replaced by the line at its
// position there. A numeric branch target in the original follows its
// instruction to its line, and a target inside an instruction that an
// original branch goes into too (a je over a lock prefix) follows it at the
// same offset.
//
// Whether the text was listed from these bytes is told by its numbers, not
// by how many lines it shares with them (common lines such as `push  ebp`
// say nothing, and a heavily edited listing keeps few): a numeric target
// inside an original instruction that no original branch goes into binds
// to nothing (InsideUnreached), and the assembler then asks whether the text
// reads as a listing of its own bytes (assembler.cpp, original_readings.h).
// Here only the one whole-text sign is judged (Fit): branches standing where
// the original's branches stood that go outside the original's code, two or
// more and more than the kept branches, as a text listed at another address
// has them.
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
  Gone,        // deleted, or among many lines rewritten
  Kept,        // the same text, in order
  Moved,       // the same text, found once in each text, out of order
  Replaced,    // rewritten in place by the line at its position, among several
  ReplacedOne, // rewritten in place: the one new line where it was the one gone
};

enum class TargetKind {
  Absolute,   // outside the original: the number stays
  Line,       // the start of an instruction whose line is kept
  Rewritten,  // the start of an instruction whose line was rewritten in place
  Inside,     // inside an instruction whose line is kept: it follows, same offset
  Deleted,    // the start of an instruction whose line is gone
  InsideLost, // inside an instruction whose line is gone or rewritten
  // inside an instruction no original branch goes into: the number is no
  // address of the original's code
  InsideUnreached,
};

struct TargetBinding {
  TargetKind kind = TargetKind::Absolute;
  std::uint32_t line = 0;        // Line, Rewritten, Inside: the text line it goes to
  std::uint32_t offset = 0;      // Inside, InsideLost: bytes into the instruction
  std::uint32_t instruction = 0; // the original instruction (not for Absolute)
  bool moved = false;            // Line, Inside: the line was matched as moved
  bool guessed = false;          // Rewritten: one of several new lines took its place
};

enum class OriginalFit {
  Belongs,
  BranchesGoOutside,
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
  std::size_t BranchesOutside() const { return FOutside; }

  // The original instruction line `line` keeps, or kNone.
  std::uint32_t KeptBy(std::size_t line) const { return FKept[line]; }
  // What became of an original instruction's line.
  LineFate FateOf(std::uint32_t instruction) const { return FFate[instruction]; }
  const OriginalInstruction& Instruction(std::uint32_t index) const { return FInstructions[index]; }
  std::span<const std::uint8_t> BytesOf(std::uint32_t index) const {
    return FBytes.subspan(FInstructions[index].offset, FInstructions[index].size);
  }
  std::uint64_t AddressOf(std::uint32_t index) const {
    return FAddress + FInstructions[index].offset;
  }

  // What a numeric branch target is.
  TargetBinding Resolve(std::uint64_t target) const;

  // A line that is not kept and the kept line next to it (no other kept
  // line between them) with the same text: the match could have kept either
  // one, so which keeps the original bytes and which a branch goes to was a
  // choice. For the kept line the new one, for the new line the kept one;
  // kNone when there is none.
  std::uint32_t CopyOf(std::size_t line) const;

  // For a line that took the place of a rewritten original instruction, that
  // instruction; else kNone.
  std::uint32_t ReplacedBy(std::size_t line) const;

  // An original instruction with the line's text whose line is gone or
  // rewritten (the line might be it), or kNone.
  std::uint32_t LostWithTextOf(std::size_t line) const;

private:
  void IndexStarts();
  void KeepSameStart(std::size_t same);
  void Match(std::span<const std::string_view> lines, std::size_t same,
             const std::vector<std::string_view>& original);
  void KeepLine(std::uint32_t line, std::uint32_t instruction, LineFate fate);
  void KeepInOrder(std::span<const std::string_view> lines, std::uint32_t first,
                   std::span<const LinePair> inOrder,
                   const std::vector<std::string_view>& original);
  void ReplaceInPlace(std::span<const std::string_view> lines,
                      std::span<const std::string_view> original, std::uint32_t first,
                      std::span<const std::uint32_t> newLines,
                      std::span<const std::uint32_t> goneLines);
  void FindCopies(std::span<const std::string_view> lines);
  void IndexTargetsWithin();
  std::uint64_t OffsetOf(std::uint64_t address) const;
  bool Within(std::uint64_t address) const;
  void FindOtherBytes(std::span<const std::string_view> lines, std::size_t same,
                      const std::vector<std::string_view>& original);
  void DoubtReplacements(std::span<const std::string_view> lines, std::size_t same,
                         const std::vector<std::string_view>& original);
  bool KeptAround(std::span<const std::string_view> lines, std::uint32_t line,
                  std::uint32_t instruction) const;
  void JudgeFit(std::span<const std::string_view> lines, std::size_t same,
                const std::vector<std::string_view>& original);

  std::span<const std::uint8_t> FBytes;
  std::uint64_t FAddress;
  std::vector<OriginalInstruction> FInstructions;
  // A bit a byte, set where an instruction starts, and the instructions
  // before each 64 bytes: an address gives its instruction at once.
  std::vector<std::uint64_t> FStarts;
  std::vector<std::uint32_t> FStartsBefore;
  std::vector<std::uint32_t> FKept;   // by text line
  std::vector<std::uint32_t> FLineOf; // by original instruction: its text line, or kNone
  std::vector<LineFate> FFate;        // by original instruction
  std::vector<std::uint32_t> FCopy;   // by text line; empty when there are no copies
  std::vector<std::uint32_t>
      FReplaced; // by text line: the instruction it replaced; empty when none
  std::vector<std::uint32_t> FOtherBytes; // by text line; empty when there are none
  // The offsets of the original's branch targets within its code, sorted: of the addresses
  // inside an instruction (a je over a lock prefix), a number may name only
  // these.
  std::vector<std::uint64_t> FTargetsWithin;
  std::size_t FKeptCount = 0;
  std::size_t FOutside = 0;
  OriginalFit FFit = OriginalFit::Belongs;
};

} // namespace bytesetasm::assembler
