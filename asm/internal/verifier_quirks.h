// The verifier's halves of Capstone 4's quirks (capstone_quirks.h): the
// tokens Capstone prints that a line written as Capstone writes may leave
// out, and the wait it lists apart from a waiting x87 form (verifier.h).
#pragma once

#include "asm/internal/capstone_quirks.h"
#include "asm/internal/instruction.h"
#include "asm/internal/tokenizer.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace bytesetasm::assembler {

// Capstone's tokens from `printed[d]` on that the line's, from `written[w]`
// on, may leave out, as the verifier compares a line written as Capstone
// writes: how many (0 for none). Both lists are closed by an End token.
using TokenRule = std::size_t (*)(std::span<const Token> written, std::size_t w,
                                  std::span<const Token> printed, std::size_t d);

struct QuirkTokens {
  CapstoneQuirk quirk;
  TokenRule printed;
};

std::span<const QuirkTokens> QuirkTokenRows();

// The tokens Capstone printed from `printed[d]` on that a row lets the line
// leave out (TokenRule); 0 for none.
std::size_t UnwrittenPrintedTokens(std::span<const Token> written, std::size_t w,
                                   std::span<const Token> printed, std::size_t d);

// The bytes of the instruction Capstone lists as the written one, and its
// address: a waiting x87 form (finit) is listed as wait and the no-wait form
// (fninit), which is what the line says (CapstoneQuirk::WaitForms). False
// when the bytes do not start with that wait.
bool ListedInstruction(const Instruction& written, std::span<const std::uint8_t>& bytes,
                       std::uint64_t& address);

} // namespace bytesetasm::assembler
