// The bytes of one instruction, held in place: an encoding as it is made,
// offered, cached or patched, without an allocation.
#pragma once

#include <Zydis/Zydis.h>

#include <array>
#include <cstdint>
#include <span>

namespace bytesetasm::assembler {

struct ByteString {
  std::array<std::uint8_t, ZYDIS_MAX_INSTRUCTION_LENGTH> bytes{};
  std::size_t size = 0;
  std::span<const std::uint8_t> View() const { return {bytes.data(), size}; }
  void Append(std::uint8_t b) { bytes[size++] = b; }
};

} // namespace bytesetasm::assembler
