// Encoding: one statement at its address to bytes. The encoder
// (encoder.h, Zydis and hand encodings) offers its candidates, the verifier
// checks each against Capstone, and the first whose decoded text is the
// line's text is taken, else the first that says the same instruction, else
// an error.
#pragma once

#include "asm/internal/byte_string.h"
#include "asm/internal/instruction.h"
#include "asm/internal/line_failure.h"
#include "asm/internal/statements.h"
#include "asm/internal/verifier.h"

#include <cstdint>

namespace bytesetasm::assembler {

class LineEncoder {
public:
  // `verifier` must outlive the encoder.
  explicit LineEncoder(Verifier& verifier) : FVerifier(verifier) {}

  // `in` is `line`'s instruction with its label references resolved. False
  // with `failure` set when nothing fits.
  bool Encode(const Instruction& in, const ParsedLine& line, std::uint64_t address, ByteString& out,
              LineFailure& failure, CheckAgainst against = CheckAgainst::Text);

  // `line`, a relative branch, in the form `width` bits wide (8 or 32) unless
  // the line says "short" or "near", to `target`. `against` is
  // CheckAgainst::Instruction where the target is not the number written (a
  // label, or a number the layout moved).
  bool EncodeBranch(const ParsedLine& line, std::uint8_t width, std::uint64_t address,
                    std::uint64_t target, CheckAgainst against, ByteString& out,
                    LineFailure& failure);

private:
  Verifier& FVerifier;
};

} // namespace bytesetasm::assembler
