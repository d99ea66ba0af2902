// What reading a line tells where it had to choose (assembly_warning.h),
// found before any address is known: a hand-written pusha and its kin, and
// the readings the parser took where dialects differ.
#pragma once

#include "asm/assembly_warning.h"
#include "asm/internal/instruction.h"
#include "asm/internal/statements.h"

#include <optional>
#include <vector>

namespace bytesetasm::assembler {

// pusha, popa, pushf, popf, iret as written by hand: the listing reads them
// as the 16-bit forms, other assemblers as the 32-bit ones.
std::optional<AssemblyWarning> OperandSizeWarning(std::size_t line, const Instruction& in);

// The readings the parser chose where dialects differ (mov eax, a; 0777;
// jmp 10 <x>), one warning each, appended to `warnings`.
void AddReadingWarnings(std::size_t line, const Statement& statement,
                        std::vector<AssemblyWarning>& warnings);

} // namespace bytesetasm::assembler
