// What an encoding is checked against (verifier.h): the line's text, or only
// the instruction, where the line's numbers stand for other values (a
// label's address, a branch target the layout moved), so its text cannot
// come back.
#pragma once

namespace bytesetasm::assembler {

enum class CheckAgainst { Text, Instruction };

} // namespace bytesetasm::assembler
