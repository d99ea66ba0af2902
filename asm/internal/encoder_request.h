// The encoder library's request for one instruction of the model, with what
// the search for an encoding Capstone prints back needs to know about it.
#pragma once

#include "asm/internal/instruction.h"

#include <array>
#include <cstdint>

namespace bytesetasm::assembler {

// A displacement the library must write in 32 bits; absolute addresses below
// 0x10000 would otherwise get a 0x67 prefix and a 16-bit displacement. The
// real address is written over it afterwards.
inline constexpr std::uint32_t kDisplacementSentinel = 0x5A3C9E71;

struct EncoderRequest {
  ZydisEncoderRequest request{};
  int memoryIndex = -1;    // the memory operand in `request`, if any
  int immediateIndex = -1; // the last immediate operand in `request`, if any
  // Readings of that immediate, the first one in `request`.
  std::array<std::int64_t, 6> immediates{};
  std::size_t immediateCount = 0;
  // The memory operand has no registers: its displacement in `request` is
  // kDisplacementSentinel, to be replaced by `absoluteAddress`.
  bool absolute = false;
  std::uint32_t absoluteAddress = 0;
  bool masked = false; // a mask register was written ({k1})
};

// False when the instruction has more operands than the library takes.
bool BuildEncoderRequest(const Instruction& in, EncoderRequest& out);

} // namespace bytesetasm::assembler
