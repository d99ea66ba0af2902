// The encoder's halves of Capstone 4's quirks (capstone_quirks.h): the
// strategies and fixes of the search (search_order.h, where each stands
// and why) that get bytes Capstone prints as the line, and the hand
// encodings they offer.
#include "asm/internal/capstone_quirks.h"
#include "asm/internal/encoding_choices.h"
#include "asm/internal/hand_encodings.h"
#include "asm/internal/registers.h"
#include "asm/internal/search_order.h"

#include <algorithm>

namespace bytesetasm::assembler {

namespace {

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
bool ExchangeRegisterBytes(const Operand& first, const Operand& second, ByteString& out) {
  for (const ZydisRegisterClass regClass :
       {ZYDIS_REGCLASS_GPR8, ZYDIS_REGCLASS_GPR16, ZYDIS_REGCLASS_GPR32}) {
    if (IsRegisterOf(first, regClass) && IsRegisterOf(second, regClass)) {
      if (regClass == ZYDIS_REGCLASS_GPR16) {
        out.Append(0x66);
      }
      out.Append(regClass == ZYDIS_REGCLASS_GPR8 ? 0x86 : 0x87);
      out.Append(RegisterModRm(second.reg, first.reg));
      return true;
    }
  }
  return false;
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
bool StackAliasBytes(ZydisMnemonic mnemonic, const Operand& first, const Operand& second,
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
  out.Append(opcode);
  out.Append(modrm);
  return true;
}

// The reserved nops with register operands, in the forms Capstone 4 reads:
// nop ebp is 0F 18 /4, nop ebp, eax is 0F 19 /r (the library writes 0F 1F,
// which Capstone does not decode with a register).
bool ReservedNopBytes(const Instruction& in, ByteString& out) {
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
      out.Append(0x66);
    }
    out.Append(0x0F);
    out.Append(one ? 0x18 : 0x19);
    const auto rm = static_cast<std::uint8_t>(ZydisRegisterGetId(in.operands[0].reg));
    const auto reg = static_cast<std::uint8_t>(one ? 4 : ZydisRegisterGetId(in.operands[1].reg));
    out.Append(static_cast<std::uint8_t>(0xC0 | (reg << 3) | rm));
    return true;
  }
  return false;
}

// Capstone leaves out the usual base 10 of aad and aam.
bool AadAamBytes(const Instruction& in, ByteString& out) {
  out.size = 0;
  if (in.operandCount != 0 ||
      (in.info->zydis != ZYDIS_MNEMONIC_AAD && in.info->zydis != ZYDIS_MNEMONIC_AAM)) {
    return false;
  }
  out.Append(in.info->zydis == ZYDIS_MNEMONIC_AAD ? 0xD5 : 0xD4);
  out.Append(0x0A);
  return true;
}

bool ReservedNopForm(const Instruction& in, ByteString& out) {
  out.size = 0;
  return in.info->zydis == ZYDIS_MNEMONIC_NOP && in.prefixes == 0 && ReservedNopBytes(in, out);
}

bool RegisterExchangeForm(const Instruction& in, ByteString& out) {
  out.size = 0;
  return in.info->zydis == ZYDIS_MNEMONIC_XCHG && in.operandCount == 2 && in.prefixes == 0 &&
         ExchangeRegisterBytes(in.operands[0], in.operands[1], out);
}

bool StackAliasForm(const Instruction& in, ByteString& out) {
  out.size = 0;
  return in.operandCount == 2 && in.prefixes == 0 &&
         StackAliasBytes(in.info->zydis, in.operands[0], in.operands[1], out);
}

} // namespace

// NASM's hint_nopN: the nop the library wrote in the hint form of its
// number, offered past the canonical nop fix, which would undo it.
FixOutcome HintNopByNumber(EncodingSearch& s, const ByteString& candidate, std::size_t next) {
  if (s.in.info->hand != HandForm::HintNop) {
    return FixOutcome::GoOn;
  }
  ByteString hinted;
  return HintNop(candidate.View(), s.in.info->fixed[0], hinted) && s.Offer(hinted, next + 1)
             ? FixOutcome::Taken
             : FixOutcome::Stop;
}

std::optional<EncodeResult> AadAamWithoutBase(EncodingSearch& s) {
  return TakenIf(s.OfferByHand(AadAamBytes));
}

std::optional<EncodeResult> ReservedNops(EncodingSearch& s) {
  return TakenIf(s.OfferByHand(ReservedNopForm));
}

std::optional<EncodeResult> RegisterExchange(EncodingSearch& s) {
  return TakenIf(s.OfferByHand(RegisterExchangeForm));
}

std::optional<EncodeResult> StackAliases(EncodingSearch& s) {
  return TakenIf(s.OfferByHand(StackAliasForm));
}

// Capstone 4 misreads some prefix orders the library writes (66 after F2
// in crc32, F0 before F2 with xacquire): the others.
FixOutcome PrefixOrders(EncodingSearch& s, const ByteString& encoded, std::size_t /*next*/) {
  const std::size_t prefixes = LegacyPrefixCount(encoded.View());
  if (prefixes < 2 || prefixes > 4) {
    return FixOutcome::GoOn;
  }
  ByteString reordered = encoded;
  auto first = reordered.bytes.begin();
  auto last = first + static_cast<std::ptrdiff_t>(prefixes);
  std::sort(first, last);
  do {
    if (!std::equal(first, last, encoded.bytes.begin()) && s.sink.Offer(reordered.View())) {
      return FixOutcome::Taken;
    }
  } while (std::next_permutation(first, last));
  return FixOutcome::GoOn;
}

// Capstone 4 prints 66 F3 89 01 (xrelease mov word ptr [ecx], ax) as
// mov dword ptr [ecx], ax: a line saying so is those bytes.
FixOutcome RepeatAfterOperandSize(EncodingSearch& s, const ByteString& encoded,
                                  std::size_t /*next*/) {
  const std::size_t prefixes = LegacyPrefixCount(encoded.View());
  const auto begin = encoded.bytes.begin();
  const auto end = begin + static_cast<std::ptrdiff_t>(prefixes);
  const auto at = std::find(begin, end, 0x66);
  if (at == end || std::find(begin, end, 0xF2) != end || std::find(begin, end, 0xF3) != end ||
      encoded.size + 1 > encoded.bytes.size()) {
    return FixOutcome::GoOn;
  }
  for (const std::uint8_t repeat : {std::uint8_t{0xF3}, std::uint8_t{0xF2}}) {
    ByteString with;
    with.size = 0;
    for (auto it = begin; it != begin + static_cast<std::ptrdiff_t>(encoded.size); ++it) {
      with.bytes[with.size++] = *it;
      if (it == at) {
        with.bytes[with.size++] = repeat;
      }
    }
    if (s.sink.Offer(with.View())) {
      return FixOutcome::Taken;
    }
  }
  return FixOutcome::GoOn;
}

// mov eax, [0x10] in the ModRM form (8B 05) instead of A1, which Capstone
// prints alike but misreads with some prefixes; it goes through the fixes
// again.
FixOutcome ModRmFormOfDirectMove(EncodingSearch& s, const ByteString& encoded,
                                 std::size_t /*next*/) {
  const std::size_t at = LegacyPrefixCount(encoded.View());
  if (at + 5 != encoded.size || encoded.bytes[at] < 0xA0 || encoded.bytes[at] > 0xA3) {
    return FixOutcome::GoOn;
  }
  ByteString out;
  static constexpr std::uint8_t kModRmOpcodes[] = {0x8A, 0x8B, 0x88, 0x89};
  out.size = 0;
  for (std::size_t i = 0; i < encoded.size; ++i) {
    if (i == at) {
      out.bytes[out.size++] = kModRmOpcodes[encoded.bytes[at] - 0xA0];
      out.bytes[out.size++] = 0x05; // eax/al, [disp32]
    } else {
      out.bytes[out.size++] = encoded.bytes[i];
    }
  }
  return TakenOrGoOn(s.Offer(out));
}

// Capstone 4 scales some compressed EVEX displacements wrongly; the 32-bit
// displacement it reads as written.
FixOutcome FullEvexDisplacement(EncodingSearch& s, const ByteString& encoded,
                                std::size_t /*next*/) {
  const std::size_t at = LegacyPrefixCount(encoded.View());
  ByteString full;
  return TakenOrGoOn(
      at < encoded.size && encoded.bytes[at] == 0x62 && (s.in.choices & kChooseDisp8) == 0 &&
      ApplyEncodingChoices(encoded.View(), kChooseDisp32, full) && s.sink.Offer(full.View()));
}

// vpmovm2q zmm5, k6 is Capstone 4's text for the bytes of vpmovm2q zmm6, k5;
// a line written so, as the listing writes it, is those bytes (the manual's
// meaning was tried first).
std::optional<EncodeResult> RegisterNumbersSwapped(EncodingSearch& s) {
  if (!PrintsRegisterNumbersSwapped(s.in.info->zydis) || s.request.operand_count != 2 ||
      s.request.operands[0].type != ZYDIS_OPERAND_TYPE_REGISTER ||
      s.request.operands[1].type != ZYDIS_OPERAND_TYPE_REGISTER) {
    return std::nullopt;
  }
  ZydisEncoderRequest r = s.request;
  SwapRegisterNumbers(r.operands[0].reg.value, r.operands[1].reg.value);
  return TakenIf(s.Encode(r));
}

// xchg eax, eax as other assemblers write it: 90 (66 90 for ax), which
// Capstone lists as nop. The listing's own xchg  eax, eax is 87 C0.
std::optional<EncodeResult> AccumulatorExchange(EncodingSearch& s) {
  if (!IsAccumulatorExchange(s.in) || s.in.listingSpacing) {
    return std::nullopt;
  }
  ByteString nop;
  nop.size = 0;
  if (s.in.operands[0].reg == ZYDIS_REGISTER_AX) {
    nop.bytes[nop.size++] = 0x66;
  }
  nop.bytes[nop.size++] = 0x90;
  return TakenIf(s.WithPrepend(nop) && s.sink.Offer(nop.View()));
}

// The library writes xchg eax, edi as 87 F8 and xchg edi, eax as 97, which
// Capstone prints as xchg eax, edi: the operands swapped come first, so that
// both give the bytes compilers write.
std::optional<EncodeResult> SwappedOperands(EncodingSearch& s) {
  if ((s.in.info->flags & kCommutes) == 0 || s.request.operand_count != 2) {
    return std::nullopt;
  }
  ZydisEncoderRequest r = s.request;
  std::swap(r.operands[0], r.operands[1]);
  // xchg eax, [ebx]: the register gives the memory's size.
  if (r.operands[0].type == ZYDIS_OPERAND_TYPE_MEMORY && r.operands[0].mem.size == 0 &&
      r.operands[1].type == ZYDIS_OPERAND_TYPE_REGISTER) {
    r.operands[0].mem.size = static_cast<ZyanU16>(RegisterBits(r.operands[1].reg.value) / 8);
  }
  return TakenIf(s.Encode(r));
}

// Capstone leaves st(0) out of some x87 forms: fadd st(1) is fadd st(0),
// st(1); faddp st(1) is faddp st(1), st(0). Written without operands,
// fxch, fcom, faddp and their kin mean st(1).
std::optional<EncodeResult> StackForms(EncodingSearch& s) {
  const bool arith = (s.in.info->flags & kX87Arith) != 0;
  const bool pops = (s.in.info->flags & kPopsStack) != 0;
  ZydisEncoderOperand sti{};
  if (s.in.operandCount == 0 && (s.in.info->flags & kImpliedSt1) != 0) {
    sti.type = ZYDIS_OPERAND_TYPE_REGISTER;
    sti.reg.value = ZYDIS_REGISTER_ST1;
  } else if ((arith || pops) && s.in.operandCount == 1 && s.request.operand_count == 1 &&
             s.in.operands[0].kind == OperandKind::Register) {
    sti = s.request.operands[0];
  } else {
    return std::nullopt;
  }
  ZydisEncoderRequest r = s.request;
  r.operand_count = 1;
  r.operands[0] = sti;
  if (s.in.operandCount == 0 && s.Encode(r)) {
    return EncodeResult::Taken;
  }
  r.operand_count = 2;
  ZydisEncoderOperand st0{};
  st0.type = ZYDIS_OPERAND_TYPE_REGISTER;
  st0.reg.value = ZYDIS_REGISTER_ST0;
  r.operands[0] = pops ? sti : st0;
  r.operands[1] = pops ? st0 : sti;
  if (s.Encode(r)) {
    return EncodeResult::Taken;
  }
  std::swap(r.operands[0], r.operands[1]);
  return TakenIf(s.Encode(r));
}

// The EVEX form of an instruction the library writes with VEX first:
// Capstone 4 prints some EVEX forms with other size words (vmovq xmm4,
// xmmword ptr [ecx]).
std::optional<EncodeResult> EvexForm(EncodingSearch& s) {
  if (s.request.allowed_encodings != ZYDIS_ENCODABLE_ENCODING_DEFAULT || !s.Vector()) {
    return std::nullopt;
  }
  ZydisEncoderRequest r = s.request;
  r.allowed_encodings = ZYDIS_ENCODABLE_ENCODING_EVEX;
  static constexpr std::uint16_t kSizes[] = {16, 8, 4, 32, 64};
  for (int mask = 0; mask < (s.Maskable() ? 2 : 1); ++mask) {
    if (mask == 1) {
      AddMaskK0(r);
    }
    if (s.Encode(r)) {
      return EncodeResult::Taken;
    }
    // The mask goes after the destination and moves a later memory operand.
    const int memory = s.built.memoryIndex + (mask == 1 && s.built.memoryIndex > 0 ? 1 : 0);
    for (const std::uint16_t size : kSizes) {
      if (s.built.memoryIndex >= 0 && r.operands[memory].mem.size != size) {
        ZydisEncoderRequest sized = r;
        sized.operands[memory].mem.size = size;
        if (s.Encode(sized)) {
          return EncodeResult::Taken;
        }
      }
    }
  }
  return std::nullopt;
}

// Capstone 4 prints the vector index of some gathers and scatters as the
// general register of the same number: [ebp + edi*8] for [ebp + zmm7*8].
std::optional<EncodeResult> VectorIndex(EncodingSearch& s) {
  if (s.built.memoryIndex < 0) {
    return std::nullopt;
  }
  const ZydisRegister index = s.request.operands[s.built.memoryIndex].mem.index;
  if (ZydisRegisterGetClass(index) != ZYDIS_REGCLASS_GPR32) {
    return std::nullopt;
  }
  const int number = ZydisRegisterGetId(index);
  // Capstone 4 also gives some of them the other element's size word.
  const std::uint16_t written = s.request.operands[s.built.memoryIndex].mem.size;
  for (const std::uint16_t size : {written, std::uint16_t{4}, std::uint16_t{8}}) {
    for (const ZydisRegisterClass vectorClass :
         {ZYDIS_REGCLASS_ZMM, ZYDIS_REGCLASS_YMM, ZYDIS_REGCLASS_XMM}) {
      ZydisEncoderRequest r = s.request;
      r.operands[s.built.memoryIndex].mem.index =
          ZydisRegisterEncode(vectorClass, static_cast<ZyanU8>(number));
      r.operands[s.built.memoryIndex].mem.size = size;
      if (s.Encode(r)) {
        return EncodeResult::Taken;
      }
    }
  }
  return std::nullopt;
}

} // namespace bytesetasm::assembler
