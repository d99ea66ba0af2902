#include "asm/internal/encoder_request.h"

#include "asm/internal/operand_width.h"
#include "asm/internal/registers.h"
#include "asm/internal/sign_extend.h"

#include <algorithm>
#include <cstring>

namespace bytesetasm::assembler {

namespace {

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

ZydisBroadcastMode BroadcastMode(std::uint8_t n) {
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

class RequestBuilder {
public:
  RequestBuilder(const Instruction& in, EncoderRequest& out) : FIn(in), FOut(out) {}

  bool Build() {
    FOut = EncoderRequest{};
    return BuildRequest();
  }

private:
  bool BuildRequest() {
    SetModeAndSizes();
    const bool stringForm = IsStringForm();
    PrefixAttributes(stringForm);
    FOut.request.evex.rounding = FIn.rounding;
    FOut.request.evex.sae = FIn.sae;
    if (stringForm) {
      StringOperandAttributes();
      return true;
    }
    return AddOperands() && AddPredicate();
  }

  // The mode, the mnemonic, a far branch and the size hints.
  void SetModeAndSizes() {
    ZydisEncoderRequest& r = FOut.request;
    r.machine_mode = ZYDIS_MACHINE_MODE_LEGACY_32;
    r.mnemonic = FIn.info->zydis;
    const bool farMemory =
        (FIn.info->zydis == ZYDIS_MNEMONIC_JMP || FIn.info->zydis == ZYDIS_MNEMONIC_CALL) &&
        FIn.operandCount == 1 && FIn.operands[0].kind == OperandKind::Memory &&
        (FIn.operands[0].size == kFarPointerBytes || FIn.operands[0].far);
    if ((FIn.info->flags & kFar) != 0 || farMemory) {
      // ljmp [eax], and objdump's jmp fword ptr [eax]
      r.branch_type = ZYDIS_BRANCH_TYPE_FAR;
    }
    if (FIn.operandBits == 16) {
      r.operand_size_hint = ZYDIS_OPERAND_SIZE_HINT_16;
    }
    r.address_size_hint = ZYDIS_ADDRESS_SIZE_HINT_32;
  }

  // movsb [edi], [esi] and the like: a string instruction whose operands are
  // all its implicit ones.
  bool IsStringForm() const {
    return (FIn.info->flags & kStringOp) != 0 &&
           std::all_of(FIn.operands.begin(), FIn.operands.begin() + FIn.operandCount,
                       IsStringOperand);
  }

  // The operands are implicit; only a segment override and the address size
  // (si/di) show in the encoding.
  void StringOperandAttributes() {
    ZydisEncoderRequest& r = FOut.request;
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
  }

  // False when there are more operands than the library takes.
  bool AddOperands() {
    for (std::size_t i = 0; i < FIn.operandCount; ++i) {
      if (!AddOperand(FIn.operands[i], IsRegisterInImmediate(i))) {
        return false;
      }
    }
    if (FOut.immediateIndex >= 0) {
      ChooseImmediates();
      FOut.request.operands[FOut.immediateIndex].imm.s = FOut.immediates[0];
    }
    return true;
  }

  // An immediate the mnemonic stands for (cmpltps: 1) goes to the library as
  // the last operand.
  bool AddPredicate() {
    if (FIn.info->predicate < 0) {
      return true;
    }
    if (FOut.request.operand_count >= ZYDIS_ENCODER_MAX_OPERANDS) {
      return false;
    }
    ZydisEncoderOperand& imm = NewOperand();
    imm.type = ZYDIS_OPERAND_TYPE_IMMEDIATE;
    imm.imm.s = FIn.info->predicate;
    return true;
  }

  // The library reads immediates as signed 64-bit values: 0xfffffff0 with a
  // 32-bit operand is -16 to it. First the value read as signed at the
  // operand's width, then as written, then as a signed byte or word.
  void ChooseImmediates() {
    const auto value = static_cast<std::uint64_t>(FOut.request.operands[FOut.immediateIndex].imm.s);
    auto add = [&](std::int64_t v) {
      const auto end = FOut.immediates.begin() + static_cast<std::ptrdiff_t>(FOut.immediateCount);
      if (std::find(FOut.immediates.begin(), end, v) == end) {
        FOut.immediates[FOut.immediateCount++] = v;
      }
    };
    add(SignExtend(value, ImmediateBits(FIn)));
    add(static_cast<std::int64_t>(value));
    add(SignExtend(value, 8));
    add(SignExtend(value, 16));
    add(static_cast<std::int64_t>(value & 0xFF)); // xabort -1 is xabort 0xff
    add(static_cast<std::int64_t>(value & 0xFFFF));
  }

  void PrefixAttributes(bool stringForm) {
    ZydisEncoderRequest& r = FOut.request;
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

  // The four-operand VEX forms (vblendvps, vpblendvb, ...) carry one register
  // in the immediate's high half: the fourth operand, or the third when the
  // fourth is in memory. The library needs to be told which.
  bool IsRegisterInImmediate(std::size_t i) const {
    // vpermil2ps has a fifth operand, an immediate in the low half.
    const bool fifth = FIn.operandCount == 5 && FIn.operands[4].kind == OperandKind::Immediate;
    if ((FIn.operandCount != 4 && !fifth) || i < 2) {
      return false;
    }
    const Operand& op = FIn.operands[i];
    const bool vector = op.kind == OperandKind::Register && IsVectorRegister(op.reg);
    return vector && (i == 3 || FIn.operands[3].kind == OperandKind::Memory);
  }

  // The caller has checked that there is room.
  ZydisEncoderOperand& NewOperand() {
    ZydisEncoderOperand& op = FOut.request.operands[FOut.request.operand_count++];
    std::memset(&op, 0, sizeof op);
    return op;
  }

  bool AddOperand(const Operand& in, bool inImmediate) {
    if (FOut.request.operand_count >= ZYDIS_ENCODER_MAX_OPERANDS) {
      return false;
    }
    ZydisEncoderOperand& op = NewOperand();
    switch (in.kind) {
    case OperandKind::Register:
      op.type = ZYDIS_OPERAND_TYPE_REGISTER;
      op.reg.value = in.reg;
      op.reg.is4 = inImmediate;
      break;
    case OperandKind::Memory:
      SetMemory(in, op);
      break;
    case OperandKind::Immediate:
      SetImmediate(in, op);
      break;
    case OperandKind::FarPointer:
      SetFarPointer(in, op);
      break;
    }
    AddDecorations(in);
    return true;
  }

  void SetMemory(const Operand& in, ZydisEncoderOperand& op) {
    ZydisEncoderRequest& r = FOut.request;
    op.type = ZYDIS_OPERAND_TYPE_MEMORY;
    op.mem.base = in.base;
    op.mem.index = in.index;
    op.mem.scale = in.index == ZYDIS_REGISTER_NONE ? 0 : in.scale;
    op.mem.displacement = SignExtend(static_cast<std::uint64_t>(in.value), 32);
    op.mem.size = in.size;
    if (Is16BitAddressRegister(in.base) || Is16BitAddressRegister(in.index) || in.address16) {
      r.address_size_hint = ZYDIS_ADDRESS_SIZE_HINT_16;
      op.mem.displacement = SignExtend(static_cast<std::uint64_t>(in.value), 16);
    } else if (in.base == ZYDIS_REGISTER_NONE && in.index == ZYDIS_REGISTER_NONE) {
      FOut.absolute = true;
      FOut.absoluteAddress = static_cast<std::uint32_t>(in.value);
      op.mem.displacement = kDisplacementSentinel;
    }
    r.prefixes |= SegmentAttribute(in.segment);
    FOut.memoryIndex = r.operand_count - 1;
    if (in.broadcast != 0 && in.broadcast != kAnyBroadcast) {
      r.evex.broadcast = BroadcastMode(in.broadcast);
    }
  }

  void SetImmediate(const Operand& in, ZydisEncoderOperand& op) {
    ZydisEncoderRequest& r = FOut.request;
    op.type = ZYDIS_OPERAND_TYPE_IMMEDIATE;
    op.imm.s = in.value;
    if (FOut.immediateIndex >= 0 && r.operands[FOut.immediateIndex].imm.s < 0) {
      // Only enter has two immediates; Capstone prints its 16-bit frame
      // size as signed, the library wants it unsigned.
      r.operands[FOut.immediateIndex].imm.s &= 0xFFFF;
    }
    FOut.immediateIndex = r.operand_count - 1;
  }

  void SetFarPointer(const Operand& in, ZydisEncoderOperand& op) {
    ZydisEncoderRequest& r = FOut.request;
    r.branch_type = ZYDIS_BRANCH_TYPE_FAR; // jmp 0x10:0x20 is ljmp 0x10:0x20
    if (in.size == 2) {
      r.operand_size_hint = ZYDIS_OPERAND_SIZE_HINT_16; // NASM's jmp word 0x10:0x20
    }
    op.type = ZYDIS_OPERAND_TYPE_POINTER;
    op.ptr.segment = in.farSegment;
    op.ptr.offset = static_cast<std::uint32_t>(in.value);
  }

  // The EVEX decorations written on an operand ({rn-sae}, {sae}, {z}, {k1})
  // belong to the whole request.
  void AddDecorations(const Operand& in) {
    ZydisEncoderRequest& r = FOut.request;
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
      FOut.masked = true;
      ZydisEncoderOperand& mask = NewOperand();
      mask.type = ZYDIS_OPERAND_TYPE_REGISTER;
      mask.reg.value = in.mask;
    }
  }

  const Instruction& FIn;
  EncoderRequest& FOut;
};

} // namespace

bool BuildEncoderRequest(const Instruction& in, EncoderRequest& out) {
  return RequestBuilder(in, out).Build();
}

} // namespace bytesetasm::assembler
