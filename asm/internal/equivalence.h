// When a decoded instruction says what a hand-written one says, although the
// texts differ: letter case, spacing, number bases, condition-code aliases,
// size words left out, st(0) left out where Capstone leaves it out, string
// instructions written without operands.
#pragma once

#include "asm/internal/instruction.h"

#include <cstdint>

namespace bytesetasm::assembler {

// `decoded` is Capstone's text of the encoding, parsed; immediates compare at
// the width of the first operand, displacements and targets at 32 bits.
// `realSize`: the bytes the encoding's memory operand really reads, which a
// written size word may give where Capstone prints another; 0 when unknown.
bool SameInstruction(const Instruction& written, const Instruction& decoded,
                     std::uint16_t realSize = 0);

// Capstone 4 quirk: it prints vpmovm2b, vpmovm2w, vpmovm2d and vpmovm2q
// with the numbers of their two registers swapped (vpmovm2q zmm5, k6 for
// the bytes of vpmovm2q zmm6, k5).
bool PrintsRegisterNumbersSwapped(ZydisMnemonic mnemonic);

// Capstone 4 quirk: instructions it does not know and prints as another
// (bndmk bnd1, [ebp] as nop dword ptr [ebp], rdpid eax as rdseed eax).
// SameInstruction takes that text as the written instruction where it keeps
// the written operands; the bytes must then be checked to decode as it.
bool PrintedAsAnother(ZydisMnemonic mnemonic);

// Each register takes the other's number and keeps its class.
void SwapRegisterNumbers(ZydisRegister& a, ZydisRegister& b);

} // namespace bytesetasm::assembler
