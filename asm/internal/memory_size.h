// The size of the memory an encoding reads or writes, as the processor
// manual gives it: where Capstone 4 prints another size word (xmmword for
// the qword of vcomisd, nothing for the dword of lgs dx), a line may give
// this one.
#pragma once

#include <cstdint>
#include <span>

namespace bytesetasm::assembler {

// Bytes of the explicit memory operand of the one instruction in `bytes`
// (32-bit code); 0 when there is none or it does not decode.
std::uint16_t MemoryOperandSize(std::span<const std::uint8_t> bytes);

} // namespace bytesetasm::assembler
