// Encodes one instruction with Zydis: offers encodings to a sink, the most
// likely first, until the sink takes one (it takes bytes whose Capstone text
// is the line's). The search runs as search_order.h lists it: preparations
// once (fixed hand forms, the library's request, the ambiguous size, the
// patches and chosen encoding), then the strategies (branch widths, the
// library's encoding, hand encodings, guesses, the forms Capstone 4's quirks
// need), each candidate offered through the fixes. Why each row stands where
// it does is said next to it there.
#pragma once

#include "asm/internal/candidate_sink.h"
#include "asm/internal/instruction.h"

#include <cstdint>

namespace bytesetasm::assembler {

enum class EncodeResult {
  Taken,      // the sink took a candidate
  NotTaken,   // no candidate was taken, or there was none
  OutOfReach, // a branch with only an 8-bit displacement (loop, jecxz, a written
              // "short") cannot reach its target
  // A memory operand without a size word where the instruction takes several
  // sizes (inc [eax], movzx eax, [ebx]).
  AmbiguousSize,
};

// `in` must have its label references resolved into operand values; relative
// branch targets are absolute addresses, `address` is the instruction's own.
EncodeResult EncodeInstruction(const Instruction& in, std::uint64_t address, CandidateSink& sink);

} // namespace bytesetasm::assembler
