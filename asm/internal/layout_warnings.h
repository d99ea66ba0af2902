// What the assembly tells where it had to choose (assembly_warning.h): a
// hand-written pusha and its kin, found while reading; and, once the layout
// is settled, numeric branch targets inside instructions or bound to
// original lines that moved, were rewritten among several or have copies
// the match could have kept instead, and new lines that repeat a kept line's
// text with other bytes.
#pragma once

#include "asm/assembly_warning.h"
#include "asm/internal/instruction.h"
#include "asm/internal/layout.h"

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

// The layout's warnings, those found while reading among them, in line
// order. `placed`: the user placed the code at its address, so branches out
// of it are not warned about.
std::vector<AssemblyWarning> Warnings(const Layout& layout, bool placed);

} // namespace bytesetasm::assembler
