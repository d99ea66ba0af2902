#include "asm/hand_encodings.h"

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

void Put(ByteString& out, std::uint8_t b) {
  out.bytes[out.size++] = b;
}

std::uint8_t RegisterId(ZydisRegister reg) {
  return static_cast<std::uint8_t>(ZydisRegisterGetId(reg));
}

std::uint8_t DirectModRm(std::uint8_t reg, std::uint8_t rm) {
  return static_cast<std::uint8_t>(0xC0 | (reg << 3) | rm);
}

bool IsRegister(const Operand& op, ZydisRegisterClass regClass) {
  return op.kind == OperandKind::Register && ZydisRegisterGetClass(op.reg) == regClass;
}

bool IsStackRegister(const Operand& op) {
  return op.kind == OperandKind::Register && op.reg >= ZYDIS_REGISTER_ST0 &&
         op.reg <= ZYDIS_REGISTER_ST7;
}

std::uint8_t StackIndex(const Operand& op) {
  return static_cast<std::uint8_t>(op.reg - ZYDIS_REGISTER_ST0);
}

// xchg r, r in the 86/87 form with the first operand in ModRM.rm, as Capstone
// prints it; the library prefers 90+r for eax, which Capstone prints the other
// way round.
bool ExchangeRegisters(const Operand& first, const Operand& second, ByteString& out) {
  for (const ZydisRegisterClass regClass :
       {ZYDIS_REGCLASS_GPR8, ZYDIS_REGCLASS_GPR16, ZYDIS_REGCLASS_GPR32}) {
    if (IsRegister(first, regClass) && IsRegister(second, regClass)) {
      if (regClass == ZYDIS_REGCLASS_GPR16) {
        Put(out, 0x66);
      }
      Put(out, regClass == ZYDIS_REGCLASS_GPR8 ? 0x86 : 0x87);
      Put(out, DirectModRm(RegisterId(second.reg), RegisterId(first.reg)));
      return true;
    }
  }
  return false;
}

// mov sreg, r16/r32: the library refuses cs as a destination.
bool MoveToSegment(const Operand& segment, const Operand& source, ByteString& out) {
  if (!IsRegister(segment, ZYDIS_REGCLASS_SEGMENT)) {
    return false;
  }
  if (IsRegister(source, ZYDIS_REGCLASS_GPR16)) {
    Put(out, 0x66);
  } else if (!IsRegister(source, ZYDIS_REGCLASS_GPR32)) {
    return false;
  }
  Put(out, 0x8E);
  Put(out, DirectModRm(RegisterId(segment.reg), RegisterId(source.reg)));
  return true;
}

// ModRM.reg of the DC st(i), st(0) forms as Capstone names them.
int StackArithmeticReg(ZydisMnemonic mnemonic) {
  switch (mnemonic) {
  case ZYDIS_MNEMONIC_FADD:
    return 0;
  case ZYDIS_MNEMONIC_FMUL:
    return 1;
  case ZYDIS_MNEMONIC_FSUBR:
    return 4;
  case ZYDIS_MNEMONIC_FSUB:
    return 5;
  case ZYDIS_MNEMONIC_FDIVR:
    return 6;
  case ZYDIS_MNEMONIC_FDIV:
    return 7;
  default:
    return -1;
  }
}

// The x87 alias opcodes Capstone prints with st(0) written out.
bool StackAlias(ZydisMnemonic mnemonic, const Operand& first, const Operand& second,
                ByteString& out) {
  if (!IsStackRegister(first) || !IsStackRegister(second)) {
    return false;
  }
  const bool fromTop = first.reg == ZYDIS_REGISTER_ST0;
  const bool toTop = second.reg == ZYDIS_REGISTER_ST0;
  std::uint8_t opcode = 0;
  std::uint8_t modrm = 0;
  if (mnemonic == ZYDIS_MNEMONIC_FCOM && fromTop) {
    opcode = 0xDC, modrm = static_cast<std::uint8_t>(0xD0 + StackIndex(second));
  } else if (mnemonic == ZYDIS_MNEMONIC_FCOMP && fromTop) {
    opcode = 0xDC, modrm = static_cast<std::uint8_t>(0xD8 + StackIndex(second));
  } else if (mnemonic == ZYDIS_MNEMONIC_FXCH && fromTop) {
    opcode = 0xDD, modrm = static_cast<std::uint8_t>(0xC8 + StackIndex(second));
  } else if (fromTop && toTop && StackArithmeticReg(mnemonic) >= 0) {
    // fadd st(0), st(0) in the DC form, which the library writes as D8 C0,
    // printed fadd st(0).
    opcode = 0xDC, modrm = static_cast<std::uint8_t>(0xC0 | (StackArithmeticReg(mnemonic) << 3));
  } else if (mnemonic == ZYDIS_MNEMONIC_FSTP && toTop) {
    opcode = 0xDF, modrm = static_cast<std::uint8_t>(0xD0 + StackIndex(first));
  } else if (mnemonic == ZYDIS_MNEMONIC_FSTPNCE && toTop) {
    opcode = 0xD9, modrm = static_cast<std::uint8_t>(0xD8 + StackIndex(first));
  } else {
    return false;
  }
  Put(out, opcode);
  Put(out, modrm);
  return true;
}

// The reserved nops with register operands, in the forms Capstone 4 reads:
// nop ebp is 0F 18 /4, nop ebp, eax is 0F 19 /r (the library writes 0F 1F,
// which Capstone does not decode with a register).
bool ReservedNop(const Instruction& in, ByteString& out) {
  const auto general = [](const Operand& op, unsigned bits) {
    return op.kind == OperandKind::Register &&
           ZydisRegisterGetClass(op.reg) ==
               (bits == 16 ? ZYDIS_REGCLASS_GPR16 : ZYDIS_REGCLASS_GPR32);
  };
  for (const unsigned bits : {32u, 16u}) {
    const bool one = in.operandCount == 1 && general(in.operands[0], bits);
    const bool two =
        in.operandCount == 2 && general(in.operands[0], bits) && general(in.operands[1], bits);
    if (!one && !two) {
      continue;
    }
    if (bits == 16) {
      Put(out, 0x66);
    }
    Put(out, 0x0F);
    Put(out, one ? 0x18 : 0x19);
    const auto rm = static_cast<std::uint8_t>(ZydisRegisterGetId(in.operands[0].reg));
    const auto reg = static_cast<std::uint8_t>(one ? 4 : ZydisRegisterGetId(in.operands[1].reg));
    Put(out, static_cast<std::uint8_t>(0xC0 | (reg << 3) | rm));
    return true;
  }
  return false;
}

// The nop with a memory operand in the hint form 0F `opcode` /`reg`, with 66
// in front of the other prefixes.
bool NopInForm(std::span<const std::uint8_t> encoded, std::uint8_t opcode, std::uint8_t reg,
               ByteString& out) {
  const std::size_t at = LegacyPrefixCount(encoded);
  if (at + 2 >= encoded.size() || encoded[at] != 0x0F || encoded[at + 1] < 0x18 ||
      encoded[at + 1] > 0x1F || (encoded[at + 2] >> 6) == 3) {
    return false;
  }
  const auto prefixes = encoded.first(at);
  const bool operand16 = std::find(prefixes.begin(), prefixes.end(), 0x66) != prefixes.end();
  out.size = 0;
  if (operand16) {
    Put(out, 0x66);
  }
  for (const std::uint8_t prefix : prefixes) {
    if (prefix != 0x66) {
      Put(out, prefix);
    }
  }
  Put(out, 0x0F);
  Put(out, opcode);
  Put(out, static_cast<std::uint8_t>((encoded[at + 2] & ~0x38) | (reg << 3)));
  for (std::size_t i = at + 3; i < encoded.size(); ++i) {
    Put(out, encoded[i]);
  }
  return true;
}

} // namespace

std::size_t LegacyPrefixCount(std::span<const std::uint8_t> bytes) {
  std::size_t n = 0;
  while (n < bytes.size() && IsLegacyPrefix(bytes[n])) {
    ++n;
  }
  return n;
}

bool HandEncode(const Instruction& in, ByteString& out) {
  out.size = 0;
  if (in.info->hand == HandForm::Fixed) {
    if (in.operandCount != 0) {
      return false;
    }
    Put(out, in.info->fixed[0]);
    Put(out, in.info->fixed[1]);
    return true;
  }
  if (in.operandCount == 0 &&
      (in.info->zydis == ZYDIS_MNEMONIC_AAD || in.info->zydis == ZYDIS_MNEMONIC_AAM)) {
    // Capstone leaves out the usual base 10.
    Put(out, in.info->zydis == ZYDIS_MNEMONIC_AAD ? 0xD5 : 0xD4);
    Put(out, 0x0A);
    return true;
  }
  if (in.info->zydis == ZYDIS_MNEMONIC_NOP && in.prefixes == 0) {
    return ReservedNop(in, out);
  }
  if (in.operandCount != 2 || in.prefixes != 0) {
    return false;
  }
  const Operand& first = in.operands[0];
  const Operand& second = in.operands[1];
  switch (in.info->zydis) {
  case ZYDIS_MNEMONIC_XCHG:
    return ExchangeRegisters(first, second, out);
  case ZYDIS_MNEMONIC_MOV:
    return MoveToSegment(first, second, out);
  default:
    return StackAlias(in.info->zydis, first, second, out);
  }
}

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
  return NopInForm(encoded, 0x1F, 0, out) &&
         !std::equal(encoded.begin(), encoded.end(), out.bytes.begin());
}

bool HintNop(std::span<const std::uint8_t> encoded, std::uint8_t number, ByteString& out) {
  return number < 64 &&
         NopInForm(encoded, static_cast<std::uint8_t>(0x18 + number / 8), number % 8, out);
}

bool WidenImmediate(std::span<const std::uint8_t> encoded, ByteString& out) {
  const std::size_t at = LegacyPrefixCount(encoded);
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
  const auto imm = static_cast<std::int8_t>(encoded.back());
  out.size = 0;
  for (std::size_t i = 0; i + 1 < encoded.size(); ++i) {
    Put(out, i == at ? wide : encoded[i]);
  }
  const auto value = static_cast<std::uint32_t>(static_cast<std::int32_t>(imm));
  const int width = operand16 ? 2 : 4;
  for (int i = 0; i < width; ++i) {
    Put(out, static_cast<std::uint8_t>(value >> (8 * i)));
  }
  return true;
}

} // namespace bytesetasm::assembler
