// The parser's halves of Capstone 4's quirks (capstone_quirks.h): the names
// Capstone prints, which go into the table of mnemonics (mnemonics.h), and
// the words it adds that say nothing, read away after the operands
// (parser.h). Each row names its quirk.
#pragma once

#include "asm/internal/capstone_quirks.h"
#include "asm/internal/instruction.h"
#include "asm/internal/mnemonics.h"

#include <span>

namespace bytesetasm::assembler {

// Adds the names Capstone prints for a quirk's instructions.
struct QuirkNames {
  CapstoneQuirk quirk;
  void (*add)(MnemonicNames& table);
};

// The parsed instruction of a text (Capstone's or a line copied from it)
// made what Capstone's words mean.
struct QuirkReading {
  CapstoneQuirk quirk;
  void (*read)(Instruction& parsed);
};

// In the order they are added and read.
std::span<const QuirkNames> QuirkNameRows();
std::span<const QuirkReading> QuirkReadings();

// Every row's names added to `table`, in table order.
void AddCapstoneNames(MnemonicNames& table);

// The parsed instruction through every row's reading, in table order.
void ReadAsCapstoneMeans(Instruction& parsed);

} // namespace bytesetasm::assembler
