// Reads one line into a Statement, in this order: the labels in front
// ("name:"), then nothing, a data line (db, .byte, or a prefix alone) or an
// instruction in Intel syntax (the listing's own form or a hand-written one).
// An instruction is read as its prefix words and pseudo-prefixes ({vex}),
// the mnemonic, the operands with their decorations, then the forms of
// other dialects are made one (a generic string name sized, the size words
// on immediates honoured or refused, implied operands added or dropped).
// Where the dialects read a spelling differently (a bare label, a leading
// zero, objdump's hex address), the reading taken is noted in the
// statement's readings, which the assembly turns into warnings. Words Capstone 4 adds that say
// nothing are read as the rows of parser_quirks.h say. The steps are Parser's (parser_state.h).
#pragma once

#include "asm/internal/instruction.h"
#include "asm/internal/line_failure.h"
#include "asm/internal/tokenizer.h"

#include <cstdint>
#include <string_view>

namespace bytesetasm::assembler {

// The statement's views point into `line`, which must outlive it. When the
// line does not parse, the labels in front of the fault are still in `out`.
bool ParseStatement(std::string_view line, Statement& out, LineFailure& failure);

// The same, leaving the line's tokens in `tokens` (those in front of the
// fault when a character starts no token).
bool ParseStatement(std::string_view line, TokenLine& tokens, Statement& out, LineFailure& failure);

} // namespace bytesetasm::assembler
