// Why one line fails, and where in it.
#pragma once

#include "asm/assembly_error.h"

#include <cstdint>
#include <string_view>

namespace bytesetasm::assembler {

struct LineFailure {
  std::uint32_t offset = 0; // byte offset in the line
  AssemblyErrorReason reason = AssemblyErrorReason::UnexpectedToken;
  std::string_view detail;
};

} // namespace bytesetasm::assembler
