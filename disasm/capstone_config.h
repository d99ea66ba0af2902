// Configuration values of the disassembler object: architecture and mode
// flags, and how the flags become the library's mode value.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace bytesetasm {

// Ordinals 0..7 are the library's architecture numbers; csaUnknown means "not
// configured" and is never handed to the library.
enum TCsArch : std::uint8_t {
  csaARM,
  csaARM64,
  csaMIPS,
  csaX86,
  csaPPC,
  csaSPARC,
  csaSysZ,
  csaXCore,
  csaUnknown
};

enum TCsModeFlag : std::uint8_t {
  csmLittleEndian,
  csmARM,
  csm16,
  csm32,
  csm64,
  csmThumb,
  csmMClass,
  csmV8,
  csmMicro,
  csmMips3,
  csmMips3R6,
  csmMipsGP64,
  csmV9,
  csmBigEndian
};

// A set of mode flags, one bit per flag (bit 0 = csmLittleEndian).
class TCsMode {
public:
  constexpr TCsMode() = default;
  constexpr TCsMode(std::initializer_list<TCsModeFlag> flags) {
    for (TCsModeFlag f : flags) {
      Include(f);
    }
  }
  constexpr void Include(TCsModeFlag f) { bits_ |= static_cast<std::uint16_t>(1u << f); }
  constexpr void Exclude(TCsModeFlag f) { bits_ &= static_cast<std::uint16_t>(~(1u << f)); }
  constexpr bool Contains(TCsModeFlag f) const { return (bits_ >> f) & 1u; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr std::uint16_t Bits() const { return bits_; }
  friend constexpr bool operator==(TCsMode, TCsMode) = default;

private:
  std::uint16_t bits_ = 0;
};

// The library's 32-bit mode value: the OR of each present flag's value. Some
// flags share one library bit (its meaning depends on the architecture) and
// csmLittleEndian and csmARM contribute nothing.
constexpr std::uint32_t LibraryModeValue(TCsMode mode) {
  constexpr std::uint32_t kValues[] = {0,    0,    0x2,  0x4,  0x8,  0x10, 0x20,
                                       0x40, 0x10, 0x20, 0x40, 0x80, 0x10, 0x80000000u};
  std::uint32_t value = 0;
  for (unsigned f = 0; f < sizeof kValues / sizeof kValues[0]; ++f) {
    if (mode.Contains(static_cast<TCsModeFlag>(f))) {
      value |= kValues[f];
    }
  }
  return value;
}

} // namespace bytesetasm
