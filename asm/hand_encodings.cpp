#include "asm/internal/hand_encodings.h"

#include <algorithm>

namespace bytesetasm::assembler {

namespace {

bool IsLegacyPrefix(std::uint8_t b) {
  switch (b) {
  case 0xF0:
  case 0xF2:
  case 0xF3:
  case 0x2E:
  case 0x36:
  case 0x3E:
  case 0x26:
  case 0x64:
  case 0x65:
  case 0x66:
  case 0x67:
    return true;
  default:
    return false;
  }
}

// mov sreg, r16/r32: the library refuses cs as a destination.
bool MoveToSegment(const Operand& segment, const Operand& source, ByteString& out) {
  if (!IsRegisterOf(segment, ZYDIS_REGCLASS_SEGMENT)) {
    return false;
  }
  if (IsRegisterOf(source, ZYDIS_REGCLASS_GPR16)) {
    out.Append(0x66);
  } else if (!IsRegisterOf(source, ZYDIS_REGCLASS_GPR32)) {
    return false;
  }
  out.Append(0x8E);
  out.Append(RegisterModRm(segment.reg, source.reg));
  return true;
}

// The nop with a memory operand in the hint form 0F `opcode` /`reg`, with 66
// in front of the other prefixes.
bool NopInForm(std::span<const std::uint8_t> encoded, std::uint8_t opcode, std::uint8_t reg,
               ByteString& out) {
  const std::size_t at = LegacyPrefixCount(encoded);
  // Needs 0F, an opcode from 18 to 1F and a ModRM byte; mod 3 names a register, not memory, so it
  // is refused.
  if (at + 2 >= encoded.size() || encoded[at] != 0x0F || encoded[at + 1] < 0x18 ||
      encoded[at + 1] > 0x1F || (encoded[at + 2] >> 6) == 3) {
    return false;
  }
  const auto prefixes = encoded.first(at);
  const bool operand16 = std::find(prefixes.begin(), prefixes.end(), 0x66) != prefixes.end();
  out.size = 0;
  // Repeated 66 bytes collapse into one: F3 66 0F 1F 00 becomes 66 F3 0F 1F 00.
  if (operand16) {
    out.Append(0x66);
  }
  for (const std::uint8_t prefix : prefixes) {
    if (prefix != 0x66) {
      out.Append(prefix);
    }
  }
  out.Append(0x0F);
  out.Append(opcode);
  // Only the reg field changes; mod and rm stay, so the SIB and displacement copied below still
  // fit.
  out.Append(static_cast<std::uint8_t>((encoded[at + 2] & ~0x38) | (reg << 3)));
  for (std::size_t i = at + 3; i < encoded.size(); ++i) {
    out.Append(encoded[i]);
  }
  return true;
}

} // namespace

// Equals the full length when there is nothing but prefixes, so callers check bounds before
// reading the opcode.
std::size_t LegacyPrefixCount(std::span<const std::uint8_t> bytes) {
  std::size_t n = 0;
  while (n < bytes.size() && IsLegacyPrefix(bytes[n])) {
    ++n;
  }
  return n;
}

namespace {

// NASM's jmp word 0x10:0x20: 66 EA with a 16-bit offset, which the library
// writes only with a 32-bit one.
bool FarPointer16(const Instruction& in, ByteString& out) {
  const bool branch = in.info->zydis == ZYDIS_MNEMONIC_JMP || in.info->zydis == ZYDIS_MNEMONIC_CALL;
  if (!branch || in.operandBits != 16 || in.operandCount != 1 ||
      in.operands[0].kind != OperandKind::FarPointer || in.operands[0].value > 0xFFFF ||
      in.operands[0].value < 0) {
    return false;
  }
  const auto offset = static_cast<std::uint16_t>(in.operands[0].value);
  const std::uint16_t segment = in.operands[0].farSegment;
  out.size = 0;
  out.Append(0x66);
  out.Append(in.info->zydis == ZYDIS_MNEMONIC_JMP ? 0xEA : 0x9A);
  out.Append(static_cast<std::uint8_t>(offset));
  out.Append(static_cast<std::uint8_t>(offset >> 8));
  out.Append(static_cast<std::uint8_t>(segment));
  out.Append(static_cast<std::uint8_t>(segment >> 8));
  return true;
}

} // namespace

bool HandEncode(const Instruction& in, ByteString& out) {
  out.size = 0;
  if (in.info->hand == HandForm::Fixed) {
    if (in.operandCount != 0) {
      return false;
    }
    out.Append(in.info->fixed[0]);
    out.Append(in.info->fixed[1]);
    return true;
  }
  return (in.info->zydis == ZYDIS_MNEMONIC_MOV && in.operandCount == 2 && in.prefixes == 0 &&
          MoveToSegment(in.operands[0], in.operands[1], out)) ||
         FarPointer16(in, out);
}

// Handles one-byte opcodes only, as ModRM is read right after the opcode. `to` must be below 8, or
// it would spill into mod.
bool PatchModRmReg(std::span<const std::uint8_t> encoded, std::span<const std::uint8_t> opcodes,
                   std::uint8_t from, std::uint8_t to, ByteString& out) {
  const std::size_t at = LegacyPrefixCount(encoded);
  if (at + 1 >= encoded.size() ||
      std::find(opcodes.begin(), opcodes.end(), encoded[at]) == opcodes.end()) {
    return false;
  }
  const std::uint8_t modrm = encoded[at + 1];
  if (((modrm >> 3) & 7) != from) {
    return false;
  }
  out.size = encoded.size();
  std::copy(encoded.begin(), encoded.end(), out.bytes.begin());
  out.bytes[at + 1] = static_cast<std::uint8_t>((modrm & ~0x38) | (to << 3));
  return true;
}

bool CanonicalNop(std::span<const std::uint8_t> encoded, ByteString& out) {
  // An encoding already in this form gives false, so it yields no duplicate.
  return NopInForm(encoded, 0x1F, 0, out) &&
         !std::equal(encoded.begin(), encoded.end(), out.bytes.begin());
}

bool HintNop(std::span<const std::uint8_t> encoded, std::uint8_t number, ByteString& out) {
  // The number spans eight opcodes of eight reg values: 13 gives opcode 19 with reg 5.
  return number < 64 &&
         NopInForm(encoded, static_cast<std::uint8_t>(0x18 + number / 8), number % 8, out);
}

bool WidenImmediate(std::span<const std::uint8_t> encoded, ByteString& out) {
  const std::size_t at = LegacyPrefixCount(encoded);
  // One immediate byte grows to at most four, hence three more bytes.
  if (at >= encoded.size() || encoded.size() + 3 > out.bytes.size()) {
    return false;
  }
  std::uint8_t wide = 0;
  switch (encoded[at]) {
  case 0x6A:
    wide = 0x68;
    break;
  case 0x6B:
    wide = 0x69;
    break;
  case 0x83:
    wide = 0x81;
    break;
  default:
    return false;
  }
  const bool operand16 =
      std::find(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(at), 0x66) !=
      encoded.begin() + static_cast<std::ptrdiff_t>(at);
  // The short immediate is the last byte and is sign-extended: 83 C0 F0 becomes 81 C0 F0 FF FF FF,
  // and with a 66 prefix the immediate is just F0 FF.
  const auto imm = static_cast<std::int8_t>(encoded.back());
  out.size = 0;
  for (std::size_t i = 0; i + 1 < encoded.size(); ++i) {
    out.Append(i == at ? wide : encoded[i]);
  }
  const auto value = static_cast<std::uint32_t>(static_cast<std::int32_t>(imm));
  const int width = operand16 ? 2 : 4;
  for (int i = 0; i < width; ++i) {
    out.Append(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  return true;
}

} // namespace bytesetasm::assembler
