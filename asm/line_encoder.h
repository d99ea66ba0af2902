// Encodes one instruction line at its address: the first encoding whose
// decoded text is the line's text, else the first that says the same
// instruction, else an error.
#pragma once

#include "asm/hand_encodings.h"
#include "asm/instruction.h"
#include "asm/line_failure.h"
#include "asm/verifier.h"

#include <cstdint>
#include <string_view>

namespace bytesetasm::assembler {

class LineEncoder {
public:
  // `in` has its label references resolved; `line` is the line it was read
  // from. False with `failure` set when nothing fits.
  bool Encode(const Instruction& in, std::string_view line, std::uint64_t address, ByteString& out,
              LineFailure& failure);

private:
  Verifier FVerifier;
};

} // namespace bytesetasm::assembler
