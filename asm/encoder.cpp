#include "asm/encoder.h"

#include "asm/hand_encodings.h"
#include "asm/names.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace bytesetasm::assembler {

namespace {

// A displacement the library must write in 32 bits; absolute addresses below
// 0x10000 would otherwise get a 0x67 prefix and a 16-bit displacement.
constexpr std::int64_t kDisplacementSentinel = 0x5A3C9E71;

ZydisInstructionAttributes SegmentAttribute(ZydisRegister segment) {
  switch (segment) {
  case ZYDIS_REGISTER_ES:
    return ZYDIS_ATTRIB_HAS_SEGMENT_ES;
  case ZYDIS_REGISTER_CS:
    return ZYDIS_ATTRIB_HAS_SEGMENT_CS;
  case ZYDIS_REGISTER_SS:
    return ZYDIS_ATTRIB_HAS_SEGMENT_SS;
  case ZYDIS_REGISTER_DS:
    return ZYDIS_ATTRIB_HAS_SEGMENT_DS;
  case ZYDIS_REGISTER_FS:
    return ZYDIS_ATTRIB_HAS_SEGMENT_FS;
  case ZYDIS_REGISTER_GS:
    return ZYDIS_ATTRIB_HAS_SEGMENT_GS;
  default:
    return 0;
  }
}

bool Is16BitAddressRegister(ZydisRegister reg) {
  return ZydisRegisterGetClass(reg) == ZYDIS_REGCLASS_GPR16;
}

bool IsVectorRegister(ZydisRegister reg) {
  const ZydisRegisterClass regClass = ZydisRegisterGetClass(reg);
  return regClass == ZYDIS_REGCLASS_XMM || regClass == ZYDIS_REGCLASS_YMM ||
         regClass == ZYDIS_REGCLASS_ZMM;
}

bool IsStringOperand(const Operand& op) {
  if (op.kind == OperandKind::Register) {
    return !IsVectorRegister(op.reg);
  }
  if (op.kind != OperandKind::Memory) {
    return false;
  }
  return op.index == ZYDIS_REGISTER_NONE && op.value == 0 &&
         (op.base == ZYDIS_REGISTER_ESI || op.base == ZYDIS_REGISTER_EDI ||
          op.base == ZYDIS_REGISTER_SI || op.base == ZYDIS_REGISTER_DI);
}

std::int64_t SignExtend(std::uint64_t value, unsigned bits) {
  if (bits >= 64) {
    return static_cast<std::int64_t>(value);
  }
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
  const std::uint64_t low = value & mask;
  return static_cast<std::int64_t>((low ^ sign) - sign);
}

// The operand width an immediate is read at: that of the first operand.
unsigned OperandBits(const Instruction& in) {
  if (in.operandCount == 0) {
    return 0;
  }
  const Operand& first = in.operands[0];
  if (first.kind == OperandKind::Register) {
    return RegisterBits(first.reg);
  }
  if (first.kind == OperandKind::Memory) {
    return first.size * 8u;
  }
  return 0;
}

class Encoder {
public:
  Encoder(const Instruction& in, std::uint64_t address, CandidateSink& sink)
      : FIn(in), FAddress(address), FSink(sink) {}

  EncodeResult Run() {
    if (FIn.info->hand == HandForm::Fixed) {
      return TryHand() ? EncodeResult::Taken : EncodeResult::NotTaken;
    }
    if (!BuildRequest()) {
      return EncodeResult::NotTaken;
    }
    static constexpr std::uint8_t kShifts[] = {0xC0, 0xC1, 0xD0, 0xD1, 0xD2, 0xD3};
    static constexpr std::uint8_t kMoveToSegment[] = {0x8E};
    if (FIn.info->hand == HandForm::Sal) {
      FPatch = {kShifts, 4, 6};
    } else if (FIn.info->zydis == ZYDIS_MNEMONIC_MOV && FRequest.operand_count == 2 &&
               FRequest.operands[0].type == ZYDIS_OPERAND_TYPE_REGISTER &&
               FRequest.operands[0].reg.value == ZYDIS_REGISTER_CS) {
      FRequest.operands[0].reg.value = ZYDIS_REGISTER_DS;
      FPatch = {kMoveToSegment, 3, 1};
    }
    const EncodeResult result = EncodeAll();
    if (result != EncodeResult::NotTaken || !TakeRefusedPrefixes()) {
      return result;
    }
    return EncodeAll();
  }

private:
  EncodeResult EncodeAll() {
    if ((FIn.info->flags & kBranch) != 0 && FIn.operandCount == 1 &&
        FIn.operands[0].kind == OperandKind::Immediate) {
      return Branch();
    }
    if (TrySwapped() || Encode(FRequest)) {
      return EncodeResult::Taken;
    }
    if (TryHand() || TryStackForms() || TryVariations()) {
      return EncodeResult::Taken;
    }
    return EncodeResult::NotTaken;
  }

  // Capstone prints prefixes the library refuses to put on some instructions
  // (lock with a register destination, bnd on retf, a segment on lea): they
  // are taken out of the request and written in front by hand.
  bool TakeRefusedPrefixes() {
    static constexpr std::pair<ZydisInstructionAttributes, std::uint8_t> kPrefixes[] = {
        {ZYDIS_ATTRIB_HAS_LOCK, 0xF0},       {ZYDIS_ATTRIB_HAS_BND, 0xF2},
        {ZYDIS_ATTRIB_HAS_SEGMENT_ES, 0x26}, {ZYDIS_ATTRIB_HAS_SEGMENT_CS, 0x2E},
        {ZYDIS_ATTRIB_HAS_SEGMENT_SS, 0x36}, {ZYDIS_ATTRIB_HAS_SEGMENT_DS, 0x3E},
        {ZYDIS_ATTRIB_HAS_SEGMENT_FS, 0x64}, {ZYDIS_ATTRIB_HAS_SEGMENT_GS, 0x65},
    };
    for (const auto& [attribute, byte] : kPrefixes) {
      if ((FRequest.prefixes & attribute) != 0) {
        FRequest.prefixes &= ~attribute;
        FPrepend.bytes[FPrepend.size++] = byte;
      }
    }
    return FPrepend.size != 0;
  }

public:
private:
  bool BuildRequest() {
    ZydisEncoderRequest& r = FRequest;
    std::memset(&r, 0, sizeof r);
    r.machine_mode = ZYDIS_MACHINE_MODE_LEGACY_32;
    r.mnemonic = FIn.info->zydis;
    if ((FIn.info->flags & kFar) != 0) {
      r.branch_type = ZYDIS_BRANCH_TYPE_FAR;
    }
    r.address_size_hint = ZYDIS_ADDRESS_SIZE_HINT_32;
    const bool stringForm =
        (FIn.info->flags & kStringOp) != 0 &&
        std::all_of(FIn.operands.begin(), FIn.operands.begin() + FIn.operandCount, IsStringOperand);
    PrefixAttributes(stringForm);
    r.evex.rounding = FIn.rounding;
    r.evex.sae = FIn.sae;
    if (stringForm) {
      // The operands are implicit; only a segment override and the address
      // size (si/di) show in the encoding.
      for (std::size_t i = 0; i < FIn.operandCount; ++i) {
        const Operand& op = FIn.operands[i];
        if (op.kind != OperandKind::Memory) {
          continue;
        }
        if (Is16BitAddressRegister(op.base)) {
          r.address_size_hint = ZYDIS_ADDRESS_SIZE_HINT_16;
        }
        const bool destination = op.base == ZYDIS_REGISTER_EDI || op.base == ZYDIS_REGISTER_DI;
        if (!(destination && op.segment == ZYDIS_REGISTER_ES)) {
          r.prefixes |= SegmentAttribute(op.segment);
        }
      }
      return true;
    }
    for (std::size_t i = 0; i < FIn.operandCount; ++i) {
      if (!AddOperand(FIn.operands[i])) {
        return false;
      }
    }
    if (FImmediateIndex >= 0) {
      ChooseImmediates();
      r.operands[FImmediateIndex].imm.s = FImmediates[0];
    }
    if (FIn.info->predicate >= 0) {
      if (r.operand_count >= ZYDIS_ENCODER_MAX_OPERANDS) {
        return false;
      }
      ZydisEncoderOperand& imm = NewOperand();
      imm.type = ZYDIS_OPERAND_TYPE_IMMEDIATE;
      imm.imm.s = FIn.info->predicate;
    }
    return true;
  }

  // The library reads immediates as signed 64-bit values: 0xfffffff0 with a
  // 32-bit operand is -16 to it. First the value read as signed at the
  // operand's width, then as written, then as a signed byte or word.
  void ChooseImmediates() {
    const auto value = static_cast<std::uint64_t>(FRequest.operands[FImmediateIndex].imm.s);
    const unsigned bits = OperandBits(FIn);
    auto add = [&](std::int64_t v) {
      const auto end = FImmediates.begin() + static_cast<std::ptrdiff_t>(FImmediateCount);
      if (std::find(FImmediates.begin(), end, v) == end) {
        FImmediates[FImmediateCount++] = v;
      }
    };
    add(SignExtend(value, bits == 0 || bits > 32 ? 32 : bits));
    add(static_cast<std::int64_t>(value));
    add(SignExtend(value, 8));
    add(SignExtend(value, 16));
    add(static_cast<std::int64_t>(value & 0xFF)); // xabort -1 is xabort 0xff
    add(static_cast<std::int64_t>(value & 0xFFFF));
  }

  void PrefixAttributes(bool stringForm) {
    ZydisEncoderRequest& r = FRequest;
    const std::uint16_t p = FIn.prefixes;
    if ((p & kPrefixLock) != 0) {
      r.prefixes |= ZYDIS_ATTRIB_HAS_LOCK;
    }
    if ((p & kPrefixRep) != 0) {
      const ZydisMnemonic m = FIn.info->zydis;
      const bool compares = m == ZYDIS_MNEMONIC_CMPSB || m == ZYDIS_MNEMONIC_CMPSW ||
                            m == ZYDIS_MNEMONIC_CMPSD || m == ZYDIS_MNEMONIC_SCASB ||
                            m == ZYDIS_MNEMONIC_SCASW || m == ZYDIS_MNEMONIC_SCASD;
      r.prefixes |= stringForm && compares ? ZYDIS_ATTRIB_HAS_REPE : ZYDIS_ATTRIB_HAS_REP;
    }
    if ((p & kPrefixRepne) != 0) {
      r.prefixes |= ZYDIS_ATTRIB_HAS_REPNE;
    }
    if ((p & kPrefixBnd) != 0) {
      r.prefixes |= ZYDIS_ATTRIB_HAS_BND;
    }
    if ((p & kPrefixXacquire) != 0) {
      r.prefixes |= ZYDIS_ATTRIB_HAS_XACQUIRE;
    }
    if ((p & kPrefixXrelease) != 0) {
      r.prefixes |= ZYDIS_ATTRIB_HAS_XRELEASE;
    }
    if ((p & kPrefixNotrack) != 0) {
      r.prefixes |= ZYDIS_ATTRIB_HAS_NOTRACK;
    }
  }

  // The caller has checked that there is room.
  ZydisEncoderOperand& NewOperand() {
    ZydisEncoderOperand& op = FRequest.operands[FRequest.operand_count++];
    std::memset(&op, 0, sizeof op);
    return op;
  }

  bool AddOperand(const Operand& in) {
    ZydisEncoderRequest& r = FRequest;
    if (r.operand_count >= ZYDIS_ENCODER_MAX_OPERANDS) {
      return false;
    }
    ZydisEncoderOperand& op = NewOperand();
    switch (in.kind) {
    case OperandKind::Register:
      op.type = ZYDIS_OPERAND_TYPE_REGISTER;
      op.reg.value = in.reg;
      break;
    case OperandKind::Memory:
      op.type = ZYDIS_OPERAND_TYPE_MEMORY;
      op.mem.base = in.base;
      op.mem.index = in.index;
      op.mem.scale = in.index == ZYDIS_REGISTER_NONE ? 0 : in.scale;
      op.mem.displacement = SignExtend(static_cast<std::uint64_t>(in.value), 32);
      op.mem.size = in.size;
      if (Is16BitAddressRegister(in.base) || Is16BitAddressRegister(in.index)) {
        r.address_size_hint = ZYDIS_ADDRESS_SIZE_HINT_16;
        op.mem.displacement = SignExtend(static_cast<std::uint64_t>(in.value), 16);
      } else if (in.base == ZYDIS_REGISTER_NONE && in.index == ZYDIS_REGISTER_NONE) {
        FAbsolute = true;
        FAbsoluteValue = static_cast<std::uint32_t>(in.value);
        op.mem.displacement = kDisplacementSentinel;
      }
      r.prefixes |= SegmentAttribute(in.segment);
      FMemoryIndex = r.operand_count - 1;
      if (in.broadcast != 0) {
        r.evex.broadcast = BroadcastMode(in.broadcast);
      }
      break;
    case OperandKind::Immediate:
      op.type = ZYDIS_OPERAND_TYPE_IMMEDIATE;
      op.imm.s = in.value;
      if (FImmediateIndex >= 0 && r.operands[FImmediateIndex].imm.s < 0) {
        // Only enter has two immediates; Capstone prints its 16-bit frame
        // size as signed, the library wants it unsigned.
        r.operands[FImmediateIndex].imm.s &= 0xFFFF;
      }
      FImmediateIndex = r.operand_count - 1;
      break;
    case OperandKind::FarPointer:
      op.type = ZYDIS_OPERAND_TYPE_POINTER;
      op.ptr.segment = in.farSegment;
      op.ptr.offset = static_cast<std::uint32_t>(in.value);
      break;
    }
    if (in.rounding != ZYDIS_ROUNDING_MODE_INVALID) {
      r.evex.rounding = in.rounding;
    }
    if (in.sae) {
      r.evex.sae = ZYAN_TRUE;
    }
    if (in.zeroing) {
      r.evex.zeroing_mask = ZYAN_TRUE;
    }
    if (in.mask != ZYDIS_REGISTER_NONE && r.operand_count == 1) {
      // The library takes the mask as the operand after the destination.
      FMaskOperand = in.mask;
      ZydisEncoderOperand& mask = NewOperand();
      mask.type = ZYDIS_OPERAND_TYPE_REGISTER;
      mask.reg.value = in.mask;
    }
    return true;
  }

  static ZydisBroadcastMode BroadcastMode(std::uint8_t n) {
    switch (n) {
    case 2:
      return ZYDIS_BROADCAST_MODE_1_TO_2;
    case 4:
      return ZYDIS_BROADCAST_MODE_1_TO_4;
    case 8:
      return ZYDIS_BROADCAST_MODE_1_TO_8;
    case 16:
      return ZYDIS_BROADCAST_MODE_1_TO_16;
    case 32:
      return ZYDIS_BROADCAST_MODE_1_TO_32;
    default:
      return ZYDIS_BROADCAST_MODE_1_TO_64;
    }
  }

  // Encodes and offers `request` (left unchanged), with the fixes Capstone
  // needs to read the result back.
  bool Encode(const ZydisEncoderRequest& request) {
    ByteString encoded;
    encoded.size = encoded.bytes.size();
    if (!ZYAN_SUCCESS(
            ZydisEncoderEncodeInstruction(&request, encoded.bytes.data(), &encoded.size))) {
      return false;
    }
    if (FAbsolute && !PatchAbsolute(encoded)) {
      return false;
    }
    if (FPrepend.size != 0) {
      if (FPrepend.size + encoded.size > encoded.bytes.size()) {
        return false;
      }
      std::copy_backward(
          encoded.bytes.begin(), encoded.bytes.begin() + static_cast<std::ptrdiff_t>(encoded.size),
          encoded.bytes.begin() + static_cast<std::ptrdiff_t>(encoded.size + FPrepend.size));
      std::copy_n(FPrepend.bytes.begin(), FPrepend.size, encoded.bytes.begin());
      encoded.size += FPrepend.size;
    }
    if (!FPatch.opcodes.empty()) {
      ByteString patched;
      return PatchModRmReg(encoded.View(), FPatch.opcodes, FPatch.from, FPatch.to, patched) &&
             OfferWithFixes(patched);
    }
    return OfferWithFixes(encoded);
  }

  bool PatchAbsolute(ByteString& encoded) const {
    std::array<std::uint8_t, 4> sentinel{};
    std::array<std::uint8_t, 4> value{};
    for (int i = 0; i < 4; ++i) {
      sentinel[i] =
          static_cast<std::uint8_t>(static_cast<std::uint32_t>(kDisplacementSentinel) >> (8 * i));
      value[i] = static_cast<std::uint8_t>(FAbsoluteValue >> (8 * i));
    }
    const auto end = encoded.bytes.begin() + static_cast<std::ptrdiff_t>(encoded.size);
    const auto at = std::search(encoded.bytes.begin(), end, sentinel.begin(), sentinel.end());
    if (at == end) {
      return false;
    }
    std::copy(value.begin(), value.end(), at);
    return true;
  }

  bool OfferWithFixes(const ByteString& encoded) {
    if (FSink.Offer(encoded.View())) {
      return true;
    }
    // Capstone 4 misreads some prefix orders the library writes (66 after F2
    // in crc32, F0 before F2 with xacquire): try the others.
    const std::size_t prefixes = LegacyPrefixCount(encoded.View());
    if (prefixes >= 2 && prefixes <= 4) {
      ByteString reordered = encoded;
      auto first = reordered.bytes.begin();
      auto last = first + static_cast<std::ptrdiff_t>(prefixes);
      std::sort(first, last);
      do {
        if (!std::equal(first, last, encoded.bytes.begin()) && FSink.Offer(reordered.View())) {
          return true;
        }
      } while (std::next_permutation(first, last));
    }
    ByteString wide;
    return WidenImmediate(encoded.View(), wide) && FSink.Offer(wide.View());
  }

  bool TryHand() {
    ByteString hand;
    return HandEncode(FIn, hand) && FSink.Offer(hand.View());
  }

  // The library writes xchg eax, edi as 87 F8 and xchg edi, eax as 97, which
  // Capstone prints as xchg eax, edi: the operands swapped come first, so that
  // both give the bytes compilers write.
  bool TrySwapped() {
    if ((FIn.info->flags & kCommutes) == 0 || FRequest.operand_count != 2) {
      return false;
    }
    ZydisEncoderRequest r = FRequest;
    std::swap(r.operands[0], r.operands[1]);
    return Encode(r);
  }

  // Capstone leaves st(0) out of some x87 forms: fadd st(1) is fadd st(0),
  // st(1); faddp st(1) is faddp st(1), st(0).
  bool TryStackForms() {
    const bool arith = (FIn.info->flags & kX87Arith) != 0;
    const bool pops = (FIn.info->flags & kPopsStack) != 0;
    if (!(arith || pops) || FIn.operandCount != 1 || FRequest.operand_count != 1 ||
        FIn.operands[0].kind != OperandKind::Register) {
      return false;
    }
    ZydisEncoderRequest r = FRequest;
    r.operand_count = 2;
    ZydisEncoderOperand st0{};
    st0.type = ZYDIS_OPERAND_TYPE_REGISTER;
    st0.reg.value = ZYDIS_REGISTER_ST0;
    const ZydisEncoderOperand sti = FRequest.operands[0];
    r.operands[0] = pops ? sti : st0;
    r.operands[1] = pops ? st0 : sti;
    if (Encode(r)) {
      return true;
    }
    std::swap(r.operands[0], r.operands[1]);
    return Encode(r);
  }

  // Other memory sizes, immediates read as signed at the operand's width, and
  // the explicit mask k0 of EVEX-only forms.
  bool TryVariations() {
    static constexpr std::uint16_t kSizes[] = {4,  1, 2,  8,  16, 10,  6,  32,
                                               64, 0, 14, 28, 94, 108, 512};
    std::array<std::uint16_t, 20> sizes{};
    std::size_t sizeCount = 0;
    if (FMemoryIndex >= 0) {
      const std::uint16_t written = FRequest.operands[FMemoryIndex].mem.size;
      sizes[sizeCount++] = written;
      if ((FIn.info->flags & kFar) != 0) {
        sizes[sizeCount++] = 6; // m16:32 before m16:16, which prints the same
      }
      for (std::size_t i = 0; i < FRequest.operand_count; ++i) {
        const ZydisEncoderOperand& op = FRequest.operands[i];
        if (op.type == ZYDIS_OPERAND_TYPE_REGISTER) {
          sizes[sizeCount++] = static_cast<std::uint16_t>(RegisterBits(op.reg.value) / 8);
          break;
        }
      }
      for (const std::uint16_t size : kSizes) {
        if (std::find(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizeCount),
                      size) == sizes.begin() + static_cast<std::ptrdiff_t>(sizeCount)) {
          sizes[sizeCount++] = size;
        }
      }
      // Other sizes also where one is written: Capstone 4 prints some wrongly
      // (fnstsw dword ptr, frstor dword ptr), and only an encoding that
      // prints the written text back is taken for them.
    } else {
      sizes[sizeCount++] = 0;
    }

    const std::size_t immediateCount = FImmediateIndex >= 0 ? FImmediateCount : 1;
    bool vector = false;
    for (std::size_t i = 0; i < FRequest.operand_count; ++i) {
      const ZydisEncoderOperand& op = FRequest.operands[i];
      vector = vector || (op.type == ZYDIS_OPERAND_TYPE_REGISTER && IsVectorRegister(op.reg.value));
    }
    const bool maskable = FMaskOperand == ZYDIS_REGISTER_NONE && vector &&
                          FRequest.operand_count < ZYDIS_ENCODER_MAX_OPERANDS;
    for (int mask = 0; mask <= (maskable ? 1 : 0); ++mask) {
      for (std::size_t s = 0; s < sizeCount; ++s) {
        for (std::size_t k = 0; k < immediateCount; ++k) {
          ZydisEncoderRequest r = FRequest;
          if (FMemoryIndex >= 0) {
            r.operands[FMemoryIndex].mem.size = sizes[s];
          }
          if (FImmediateIndex >= 0) {
            r.operands[FImmediateIndex].imm.s = FImmediates[k];
          }
          if (mask == 1) {
            std::copy_backward(r.operands + 1, r.operands + r.operand_count,
                               r.operands + r.operand_count + 1);
            r.operands[1] = {};
            r.operands[1].type = ZYDIS_OPERAND_TYPE_REGISTER;
            r.operands[1].reg.value = ZYDIS_REGISTER_K0;
            ++r.operand_count;
          }
          if ((s != 0 || k != 0 || mask != 0) && Encode(r)) {
            return true;
          }
        }
      }
    }
    return false;
  }

  // Relative branches: the 8-bit form where it reaches, else the 32-bit one
  // (the library's own choice can pair the short opcode with a longer
  // displacement), with the displacement counted in 32-bit arithmetic so
  // targets below the start wrap as the processor wraps them.
  EncodeResult Branch() {
    const auto target = static_cast<std::uint64_t>(FIn.operands[0].value);
    const bool shortOnly = (FIn.info->flags & kShortOnly) != 0;
    // xbegin is encoded only with the width left to the library.
    static constexpr ZydisBranchWidth kWidths[] = {ZYDIS_BRANCH_WIDTH_8, ZYDIS_BRANCH_WIDTH_32,
                                                   ZYDIS_BRANCH_WIDTH_16, ZYDIS_BRANCH_WIDTH_NONE};
    const std::uint8_t written = FIn.operands[0].branchWidth;
    for (const ZydisBranchWidth width : kWidths) {
      if ((shortOnly || written == 8) && width != ZYDIS_BRANCH_WIDTH_8) {
        break;
      }
      if (written == 32 && width == ZYDIS_BRANCH_WIDTH_8) {
        continue;
      }
      ZydisEncoderRequest r = FRequest;
      r.branch_width = width;
      r.operands[0].imm.s = 0;
      ByteString probe;
      probe.size = probe.bytes.size();
      if (!ZYAN_SUCCESS(ZydisEncoderEncodeInstruction(&r, probe.bytes.data(), &probe.size))) {
        continue;
      }
      const std::uint64_t next = FAddress + FPrepend.size + probe.size;
      std::int64_t displacement = 0;
      if (width == ZYDIS_BRANCH_WIDTH_16) {
        if (target > 0xFFFF) {
          continue;
        }
        displacement = SignExtend(target - next, 16);
      } else {
        displacement = SignExtend(target - next, 32);
      }
      if (width == ZYDIS_BRANCH_WIDTH_8 && (displacement < -128 || displacement > 127)) {
        if (shortOnly || written == 8) {
          return EncodeResult::OutOfReach;
        }
        continue;
      }
      r.operands[0].imm.s = displacement;
      if (Encode(r)) {
        return EncodeResult::Taken;
      }
    }
    return EncodeResult::NotTaken;
  }

  const Instruction& FIn;
  std::uint64_t FAddress;
  CandidateSink& FSink;
  ZydisEncoderRequest FRequest{};
  struct ModRmPatch {
    std::span<const std::uint8_t> opcodes;
    std::uint8_t from = 0;
    std::uint8_t to = 0;
  } FPatch;
  ByteString FPrepend;
  bool FAbsolute = false;
  std::uint32_t FAbsoluteValue = 0;
  int FMemoryIndex = -1;
  int FImmediateIndex = -1;
  std::array<std::int64_t, 6> FImmediates{};
  std::size_t FImmediateCount = 0;
  ZydisRegister FMaskOperand = ZYDIS_REGISTER_NONE;
};

} // namespace

EncodeResult EncodeInstruction(const Instruction& in, std::uint64_t address, CandidateSink& sink) {
  return Encoder(in, address, sink).Run();
}

} // namespace bytesetasm::assembler
