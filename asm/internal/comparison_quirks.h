// The comparison's halves of Capstone 4's quirks (capstone_quirks.h): how
// Capstone's text of an encoding is accepted when it is not the line's. The
// comparison (equivalence.h) asks them stage by stage; each row names its
// quirk.
#pragma once

#include "asm/internal/capstone_quirks.h"
#include "asm/internal/instruction.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace bytesetasm::assembler {

// A written instruction and Capstone's text of an encoding, parsed, as the
// check compares them; quirks may change the operand lists compared and, at
// most once, the decoded instruction itself.
struct Comparison {
  Comparison(const Instruction& w, const Instruction& d, std::uint16_t size,
             std::span<const std::uint8_t> encoding)
      : written(w), decoded(&d), realSize(size), bytes(encoding),
        writtenOperands(w.operands.data(), w.operandCount),
        decodedOperands(d.operands.data(), d.operandCount) {}
  // The lists may point into the comparison's own room.
  Comparison(const Comparison&) = delete;
  Comparison& operator=(const Comparison&) = delete;

  // The list with `value` as an immediate after its last operand.
  void AddImmediate(std::span<const Operand>& list, std::int64_t value);
  // The two decoded operands the other way round.
  void SwapDecodedPair();
  // `meant`, the instruction Capstone's text stands for, compared in place
  // of the decoded one from here on; at most once (AcceptStage::Meaning).
  void Mean(const Instruction& meant);
  bool Meant() const { return decoded == &FMeant; }

  const Instruction& written;
  const Instruction* decoded; // Capstone's text, or what it stands for
  // The bytes the encoding's memory operand really reads; 0 when unknown.
  std::uint16_t realSize;
  // The encoding Capstone printed; empty when the caller does not give it.
  std::span<const std::uint8_t> bytes;
  std::span<const Operand> writtenOperands;
  std::span<const Operand> decodedOperands;
  // The operands of one pair compared (the stages for one operand).
  const Operand* writtenOperand = nullptr;
  const Operand* decodedOperand = nullptr;

private:
  std::array<Operand, Instruction::kMaxOperands + 1> FWrittenRoom{};
  std::array<Operand, Instruction::kMaxOperands + 1> FDecodedRoom{};
  Instruction FMeant;
};

// Where in the comparison a quirk's accepting half is asked, in this order.
enum class AcceptStage : std::uint8_t {
  Meaning,    // first, Capstone prints another instruction: a verdict, or
              // what its text stands for put in place of it (Comparison::Mean;
              // the first row that does so ends the stage)
  Whole,      // a verdict on the pair
  Prefixes,   // the prefixes differ: whether they say the same
  Names,      // the mnemonics' entries differ: whether they name the same
  Operands,   // the operand lists, before they compare one by one
  MemorySize, // two memory operands' size words differ
  Segment,    // two memory operands' segments differ
  Index,      // two memory operands' index registers differ
  Swapped,    // the operands did not compare in order
};

// A verdict, or nothing to go on comparing (with the operand lists as the
// rule left them).
using AcceptRule = std::optional<bool> (*)(Comparison& c);

// A quirk's accepting half: asked at `stage`, in table order.
struct QuirkAcceptance {
  CapstoneQuirk quirk;
  AcceptStage stage;
  AcceptRule accept;
};

std::span<const QuirkAcceptance> QuirkAcceptances();

// The quirks' answer at `stage`: the first verdict of its rows, in table
// order, or nothing when none gives one.
std::optional<bool> AcceptedAt(AcceptStage stage, Comparison& c);

} // namespace bytesetasm::assembler
