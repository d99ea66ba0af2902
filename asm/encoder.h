// Encodes one instruction with Zydis: builds the library's request from the
// instruction model and offers the encodings to a sink, the most likely
// first, until the sink takes one. Where the library's first answer is not
// what Capstone prints back, it tries the variations Capstone can print the
// same way: other operand sizes where none was written, immediates read as
// signed at the operand's width, the explicit mask k0, x87 forms with st(0)
// added, other prefix orders, the full-width immediate, and the hand
// encodings of hand_encodings.h.
#pragma once

#include "asm/candidate_sink.h"
#include "asm/instruction.h"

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
