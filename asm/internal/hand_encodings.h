// Encodings written out by hand for forms the encoder library has no request
// for: mov to cs, ud2b, ud0, fsetpm, a far pointer with a 16-bit offset; and the byte-level forms
// the search offers: the ModRM patch (sal), the full-width immediate where the library always takes
// the 8-bit one, and the nop 0F 1F where it takes a hint form. The hand encodings that answer
// Capstone's quirks (x87 alias opcodes, xchg in the 87 form, aad and aam without their base, the
// reserved nops) are encoder_quirks.cpp's.
#pragma once

#include "asm/internal/byte_string.h"
#include "asm/internal/instruction.h"
#include "asm/internal/registers.h"

#include <cstdint>
#include <span>

namespace bytesetasm::assembler {

// The ModRM byte of two registers (mod 3): `reg` in ModRM.reg, `rm` in ModRM.rm.
inline std::uint8_t RegisterModRm(ZydisRegister reg, ZydisRegister rm) {
  return static_cast<std::uint8_t>(0xC0 | (ZydisRegisterGetId(reg) << 3) | ZydisRegisterGetId(rm));
}

// The legacy prefixes at the start of an encoding.
std::size_t LegacyPrefixCount(std::span<const std::uint8_t> bytes);

// The hand encoding of `in`, if it is one of the forms above that need no
// library encoding at all (mov sreg, r; ud2b, ud0, fsetpm), or that the
// library writes only otherwise (jmp word 0x10:0x20).
bool HandEncode(const Instruction& in, ByteString& out);

// `encoded` with the ModRM reg field `from` turned into `to`, when its opcode
// (one byte, after the legacy prefixes) is one of `opcodes`: the library
// writes shl (reg 4) for what Capstone prints as sal (reg 6), and refuses cs
// (reg 1) as a destination, which is written as ds (reg 3) and patched.
bool PatchModRmReg(std::span<const std::uint8_t> encoded, std::span<const std::uint8_t> opcodes,
                   std::uint8_t from, std::uint8_t to, ByteString& out);

// `encoded`, a nop with a memory operand in one of the hint forms 0F 18 to
// 0F 1F, in the form compilers and other assemblers write: 0F 1F /0, with 66
// in front of the other prefixes. False when it is that form already or no
// such nop.
bool CanonicalNop(std::span<const std::uint8_t> encoded, ByteString& out);

// `encoded`, a nop with a memory operand in one of the hint forms, as the
// hint form `number` (0 to 63: 0F 18 + number / 8, ModRM reg number % 8).
// False when it is no such nop.
bool HintNop(std::span<const std::uint8_t> encoded, std::uint8_t number, ByteString& out);

// `encoded` with its 8-bit sign-extended immediate (opcodes 6A, 6B, 83)
// written at full operand width (68, 69, 81).
bool WidenImmediate(std::span<const std::uint8_t> encoded, ByteString& out);

} // namespace bytesetasm::assembler
