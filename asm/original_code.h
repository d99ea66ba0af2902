// The bytes a text was listed from (the original), listed as the conversion
// lists them and matched line by line against the text: a line equal to an
// original line (comments and trailing blanks aside) is kept, and keeps that
// instruction's bytes where they still list as the line; an original
// instruction whose line gave way to other lines in the same place (a few
// lines rewritten in place) is replaced by the line at its position there. A numeric branch target
// that is an original instruction's address follows that instruction to its line.
#pragma once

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

enum class TargetKind {
  Absolute, // not the start of an original instruction: the number stays
  Line,     // the start of an instruction whose line is kept or replaced
  Deleted,  // the start of an instruction whose line is gone
};

class OriginalCode {
public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // `lines` are the text's lines without line ends.
  OriginalCode(std::span<const std::uint8_t> bytes, std::uint64_t address,
               std::span<const std::string_view> lines);

  // The original instruction line `line` keeps, or kNone.
  std::uint32_t KeptBy(std::size_t line) const { return FKept[line]; }
  const OriginalInstruction& Instruction(std::uint32_t index) const { return FInstructions[index]; }
  std::span<const std::uint8_t> BytesOf(std::uint32_t index) const {
    return FBytes.subspan(FInstructions[index].offset, FInstructions[index].size);
  }
  std::uint64_t AddressOf(std::uint32_t index) const {
    return FAddress + FInstructions[index].offset;
  }

  // What a numeric branch target is; `line` is set for TargetKind::Line.
  TargetKind Resolve(std::uint64_t target, std::uint32_t& line) const;

private:
  std::span<const std::uint8_t> FBytes;
  std::uint64_t FAddress;
  std::vector<OriginalInstruction> FInstructions;
  // A bit a byte, set where an instruction starts, and the instructions
  // before each 64 bytes: an address gives its instruction at once.
  std::vector<std::uint64_t> FStarts;
  std::vector<std::uint32_t> FStartsBefore;
  std::vector<std::uint32_t> FKept;   // by text line
  std::vector<std::uint32_t> FLineOf; // by original instruction: its text line, or kNone
};

// The part of a line that is compared: without comment and trailing blanks.
std::string_view ComparedPart(std::string_view line);

// A number as Capstone writes one: decimal, or hexadecimal after 0x.
bool ReadListedNumber(std::string_view text, std::uint64_t& value);

} // namespace bytesetasm::assembler
