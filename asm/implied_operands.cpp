#include "asm/internal/implied_operands.h"

#include "asm/internal/mnemonics.h"
#include "asm/internal/registers.h"

#include <algorithm>
#include <utility>

namespace bytesetasm::assembler {

void AppendRegister(assembler::Instruction& out, ZydisRegister reg, std::uint32_t offset) {
  Operand& op = out.operands[out.operandCount++];
  op = Operand{};
  op.reg = reg;
  op.offset = offset;
}

namespace {

// The implicit xmm0 of the SSE blends and sha256rnds2, which Capstone writes.
void DropBlendXmm0(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool blend = m == ZYDIS_MNEMONIC_PBLENDVB || m == ZYDIS_MNEMONIC_BLENDVPS ||
                     m == ZYDIS_MNEMONIC_BLENDVPD || m == ZYDIS_MNEMONIC_SHA256RNDS2;
  if (blend && out.operandCount == 3 && out.operands[2].kind == OperandKind::Register &&
      out.operands[2].reg == ZYDIS_REGISTER_XMM0) {
    --out.operandCount;
  }
}

// NASM's pinsrb xmm2, cl: the instruction reads the whole register.
void WidenInsertedRegister(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool insert = m == ZYDIS_MNEMONIC_PINSRB || m == ZYDIS_MNEMONIC_PINSRW ||
                      m == ZYDIS_MNEMONIC_VPINSRB || m == ZYDIS_MNEMONIC_VPINSRW;
  for (std::size_t i = 1; insert && i < out.operandCount; ++i) {
    Operand& op = out.operands[i];
    const ZydisRegisterClass regClass =
        op.kind == OperandKind::Register ? ZydisRegisterGetClass(op.reg) : ZYDIS_REGCLASS_INVALID;
    if (regClass == ZYDIS_REGCLASS_GPR8 || regClass == ZYDIS_REGCLASS_GPR16) {
      op.reg = ZydisRegisterEncode(ZYDIS_REGCLASS_GPR32,
                                   static_cast<ZyanU8>(ZydisRegisterGetId(op.reg)));
    }
  }
}

// NASM's movzx dx, [eax]: into a 16-bit register the manual extends a byte
// only.
void ByteIntoWordExtension(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool extend = m == ZYDIS_MNEMONIC_MOVZX || m == ZYDIS_MNEMONIC_MOVSX;
  if (extend && out.operandCount == 2 && out.operands[0].kind == OperandKind::Register &&
      ZydisRegisterGetClass(out.operands[0].reg) == ZYDIS_REGCLASS_GPR16 &&
      out.operands[1].kind == OperandKind::Memory && out.operands[1].size == 0) {
    out.operands[1].size = 1;
  }
}

// The prefix byte of a segment override.
std::uint8_t SegmentPrefixByte(ZydisRegister segment) {
  switch (segment) {
  case ZYDIS_REGISTER_ES:
    return 0x26;
  case ZYDIS_REGISTER_CS:
    return 0x2E;
  case ZYDIS_REGISTER_SS:
    return 0x36;
  case ZYDIS_REGISTER_FS:
    return 0x64;
  case ZYDIS_REGISTER_GS:
    return 0x65;
  default:
    return 0x3E;
  }
}

// objdump's xlat BYTE PTR ds:[ebx]: the operand is implied; another segment
// than ds is its prefix (xlat BYTE PTR fs:[ebx] is 64 D7).
void DropXlatOperand(assembler::Instruction& out) {
  const Operand& op = out.operands[0];
  if (out.info->zydis == ZYDIS_MNEMONIC_XLAT && out.operandCount == 1 &&
      op.kind == OperandKind::Memory &&
      (op.base == ZYDIS_REGISTER_EBX || op.base == ZYDIS_REGISTER_BX) &&
      op.index == ZYDIS_REGISTER_NONE && op.value == 0 &&
      out.rawPrefixCount + 2u <= out.rawPrefixes.size()) {
    if (op.segment != ZYDIS_REGISTER_DS && op.segment != ZYDIS_REGISTER_NONE) {
      out.rawPrefixes[out.rawPrefixCount++] = SegmentPrefixByte(op.segment);
    }
    if (op.base == ZYDIS_REGISTER_BX) {
      out.rawPrefixes[out.rawPrefixCount++] = 0x67;
    }
    out.operandCount = 0;
  }
}

// The eax of vmload, vmsave, vmrun and skinit and the eax and ecx of
// invlpga, which Capstone writes and other assemblers let the text leave
// out.
void AddSvmRegisters(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool svm = m == ZYDIS_MNEMONIC_VMLOAD || m == ZYDIS_MNEMONIC_VMSAVE ||
                   m == ZYDIS_MNEMONIC_VMRUN || m == ZYDIS_MNEMONIC_SKINIT;
  if (svm && out.operandCount == 0) {
    AppendRegister(out, ZYDIS_REGISTER_EAX, out.offset);
  }
  if (m == ZYDIS_MNEMONIC_INVLPGA && out.operandCount == 0) {
    AppendRegister(out, ZYDIS_REGISTER_EAX, out.offset);
    AppendRegister(out, ZYDIS_REGISTER_ECX, out.offset);
  }
}

// A shift or rotate by 1 written without its count.
void AddShiftCountOne(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool shift = m == ZYDIS_MNEMONIC_ROL || m == ZYDIS_MNEMONIC_ROR ||
                     m == ZYDIS_MNEMONIC_RCL || m == ZYDIS_MNEMONIC_RCR ||
                     m == ZYDIS_MNEMONIC_SHL || m == ZYDIS_MNEMONIC_SHR || m == ZYDIS_MNEMONIC_SAR;
  if (shift && out.operandCount == 1) {
    Operand& count = out.operands[out.operandCount++];
    count = Operand{};
    count.kind = OperandKind::Immediate;
    count.value = 1;
    count.offset = out.operands[0].offset;
  }
}

// imul eax, 5 in GNU as and NASM: imul eax, eax, 5.
void ImulSourceOmitted(assembler::Instruction& out) {
  if (out.info->zydis == ZYDIS_MNEMONIC_IMUL && out.operandCount == 2 &&
      out.operands[0].kind == OperandKind::Register &&
      out.operands[1].kind == OperandKind::Immediate) {
    out.operands[2] = out.operands[1];
    out.operands[1] = out.operands[0];
    out.operands[1].offset = out.operands[2].offset;
    out.operandCount = 3;
  }
}

// test ecx, [eax]: test reads both operands alike, and its only encoding
// with memory names the memory first.
void TestMemoryFirst(assembler::Instruction& out) {
  if (out.info->zydis == ZYDIS_MNEMONIC_TEST && out.operandCount == 2 &&
      out.operands[0].kind == OperandKind::Register &&
      out.operands[1].kind == OperandKind::Memory) {
    std::swap(out.operands[0], out.operands[1]);
  }
}

// ndisasm's fcmovbe st2: st0 is the destination.
void AddFcmovDestination(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool fcmov = m == ZYDIS_MNEMONIC_FCMOVB || m == ZYDIS_MNEMONIC_FCMOVBE ||
                     m == ZYDIS_MNEMONIC_FCMOVE || m == ZYDIS_MNEMONIC_FCMOVNB ||
                     m == ZYDIS_MNEMONIC_FCMOVNBE || m == ZYDIS_MNEMONIC_FCMOVNE ||
                     m == ZYDIS_MNEMONIC_FCMOVNU || m == ZYDIS_MNEMONIC_FCMOVU;
  if (fcmov && out.operandCount == 1 && out.operands[0].kind == OperandKind::Register &&
      ZydisRegisterGetClass(out.operands[0].reg) == ZYDIS_REGCLASS_X87) {
    out.operands[1] = out.operands[0];
    out.operands[0].reg = ZYDIS_REGISTER_ST0;
    out.operandCount = 2;
  }
}

// NASM's loop 0x28, cx: the count register names the address size.
void LoopCountRegister(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool loop =
      m == ZYDIS_MNEMONIC_LOOP || m == ZYDIS_MNEMONIC_LOOPE || m == ZYDIS_MNEMONIC_LOOPNE;
  const Operand& count = out.operands[1];
  if (!loop || out.operandCount != 2 || count.kind != OperandKind::Register ||
      (count.reg != ZYDIS_REGISTER_CX && count.reg != ZYDIS_REGISTER_ECX)) {
    return;
  }
  out.operandCount = 1;
  if (count.reg == ZYDIS_REGISTER_CX && out.rawPrefixCount < out.rawPrefixes.size()) {
    out.rawPrefixes[out.rawPrefixCount++] = 0x67;
  }
}

void RemoveRawPrefix(assembler::Instruction& out, std::uint8_t byte) {
  auto* const end = out.rawPrefixes.begin() + out.rawPrefixCount;
  out.rawPrefixCount = static_cast<std::uint8_t>(std::remove(out.rawPrefixes.begin(), end, byte) -
                                                 out.rawPrefixes.begin());
}

// addr16 mov al, [bx] and o16 mov ax, 1, as GNU as and NASM write them: the
// prefix the operands imply already, written once (objdump prints addr16
// and data16 for a second one, which changes nothing).
void DropImpliedSizePrefixes(assembler::Instruction& out) {
  bool address16 = false;
  bool operand16 = false;
  bool segment = false;
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    const Operand& op = out.operands[i];
    address16 = address16 || (op.kind == OperandKind::Memory &&
                              (ZydisRegisterGetClass(op.base) == ZYDIS_REGCLASS_GPR16 ||
                               ZydisRegisterGetClass(op.index) == ZYDIS_REGCLASS_GPR16));
    operand16 = operand16 || IsRegisterOf(op, ZYDIS_REGCLASS_GPR16) ||
                (out.operandCount == 1 && op.kind == OperandKind::Memory && op.size == 2);
    segment = segment || IsRegisterOf(op, ZYDIS_REGCLASS_SEGMENT);
  }
  for (std::size_t i = 0; i < out.operandCount && !address16; ++i) {
    // objdump's addr16 mov al,ds:0x898: a 16-bit absolute address.
    Operand& op = out.operands[i];
    const bool absolute = op.kind == OperandKind::Memory && op.base == ZYDIS_REGISTER_NONE &&
                          op.index == ZYDIS_REGISTER_NONE && op.label.name.empty() &&
                          op.value >= 0 && op.value <= 0xFFFF;
    if (absolute && std::count(out.rawPrefixes.begin(),
                               out.rawPrefixes.begin() + out.rawPrefixCount, 0x67) != 0) {
      op.address16 = true;
    }
    address16 = op.address16;
  }
  if (address16) {
    RemoveRawPrefix(out, 0x67);
  }
  if ((operand16 || out.operandBits == 16) && !segment) {
    RemoveRawPrefix(out, 0x66);
  }
}

// NASM's es mov eax, [ebx]: a segment word in front is the memory operand's
// segment (a branch keeps it as the hint it is, a string instruction as
// its prefix).
void SegmentWordOnMemory(assembler::Instruction& out) {
  if ((out.info->flags & (kStringOp | kBranch)) != 0) {
    return;
  }
  Operand* memory = nullptr;
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    if (out.operands[i].kind == OperandKind::Memory) {
      memory = memory == nullptr ? &out.operands[i] : nullptr;
    }
  }
  if (memory == nullptr || memory->segment != ZYDIS_REGISTER_NONE) {
    return;
  }
  static constexpr std::pair<std::uint8_t, ZydisRegister> kSegments[] = {
      {0x26, ZYDIS_REGISTER_ES}, {0x2E, ZYDIS_REGISTER_CS}, {0x36, ZYDIS_REGISTER_SS},
      {0x64, ZYDIS_REGISTER_FS}, {0x65, ZYDIS_REGISTER_GS},
  };
  for (std::size_t k = 0; k < out.rawPrefixCount; ++k) {
    for (const auto& [byte, reg] : kSegments) {
      if (out.rawPrefixes[k] == byte) {
        memory->segment = reg;
        RemoveRawPrefix(out, byte);
        return;
      }
    }
  }
}

// objdump's lods dword ptr fs:[esi] and the manual's stos byte ptr [edi]:
// the accumulator the instruction reads or writes, which Capstone writes.
void AddStringAccumulator(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  ZydisRegister acc = ZYDIS_REGISTER_NONE;
  bool first = true;
  switch (m) {
  case ZYDIS_MNEMONIC_STOSB:
    first = false;
    [[fallthrough]];
  case ZYDIS_MNEMONIC_LODSB:
  case ZYDIS_MNEMONIC_SCASB:
    acc = ZYDIS_REGISTER_AL;
    break;
  case ZYDIS_MNEMONIC_STOSW:
    first = false;
    [[fallthrough]];
  case ZYDIS_MNEMONIC_LODSW:
  case ZYDIS_MNEMONIC_SCASW:
    acc = ZYDIS_REGISTER_AX;
    break;
  case ZYDIS_MNEMONIC_STOSD:
    first = false;
    [[fallthrough]];
  case ZYDIS_MNEMONIC_LODSD:
  case ZYDIS_MNEMONIC_SCASD:
    acc = ZYDIS_REGISTER_EAX;
    break;
  default:
    return;
  }
  if (out.operandCount != 1 || out.operands[0].kind != OperandKind::Memory) {
    return;
  }
  if (first) {
    out.operands[1] = out.operands[0];
    out.operands[0] = Operand{};
    out.operands[0].reg = acc;
    out.operands[0].offset = out.operands[1].offset;
    out.operandCount = 2;
  } else {
    AppendRegister(out, acc, out.operands[0].offset);
  }
}

} // namespace

// Flattened: each step is a small function of its own.
[[gnu::flatten]] void ImpliedOperands(assembler::Instruction& out) {
  AddStringAccumulator(out);
  ImulSourceOmitted(out);
  TestMemoryFirst(out);
  AddFcmovDestination(out);
  LoopCountRegister(out);
  DropImpliedSizePrefixes(out);
  SegmentWordOnMemory(out);
  DropBlendXmm0(out);
  WidenInsertedRegister(out);
  ByteIntoWordExtension(out);
  DropXlatOperand(out);
  AddSvmRegisters(out);
  AddShiftCountOne(out);
}

} // namespace bytesetasm::assembler
