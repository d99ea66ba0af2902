// Numbers cut to a width and read back as signed: immediates and
// displacements as the instruction holds them.
#pragma once

#include <cstdint>

namespace bytesetasm::assembler {

// The low `bits` of `value` read as a signed number.
inline std::int64_t SignExtend(std::uint64_t value, unsigned bits) {
  if (bits >= 64) {
    return static_cast<std::int64_t>(value);
  }
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
  const std::uint64_t low = value & mask;
  return static_cast<std::int64_t>((low ^ sign) - sign);
}

} // namespace bytesetasm::assembler
