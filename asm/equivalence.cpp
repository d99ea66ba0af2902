#include "asm/internal/equivalence.h"

#include "asm/internal/capstone_quirks.h"
#include "asm/internal/names.h"
#include "asm/internal/operand_width.h"

#include <algorithm>
#include <span>

namespace bytesetasm::assembler {

namespace {

// A written value fits `bits` when it is a signed or an unsigned number of
// that width: mov al, 300 is no mov al, 0x2c.
bool Fits(std::int64_t value, unsigned bits) {
  if (bits >= 64) {
    return true;
  }
  const std::int64_t low = -(std::int64_t{1} << (bits - 1));
  const std::int64_t high = (std::int64_t{1} << bits) - 1;
  return value >= low && value <= high;
}

bool SameModulo(std::int64_t a, std::int64_t b, unsigned bits) {
  const std::uint64_t mask = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  return ((static_cast<std::uint64_t>(a) ^ static_cast<std::uint64_t>(b)) & mask) == 0;
}

// The same, or a difference a quirk of Capstone's accepts at `stage`.
bool SameOr(bool same, AcceptStage stage, Comparison& c) {
  return same || AcceptedAt(stage, c).value_or(false);
}

bool SameOperand(Comparison& c, const Operand& w, const Operand& d, unsigned immediateBits) {
  const bool sameBroadcast =
      w.broadcast == d.broadcast || (w.broadcast == kAnyBroadcast && d.broadcast != 0);
  if (w.kind != d.kind || w.mask != d.mask || w.zeroing != d.zeroing || !sameBroadcast ||
      w.rounding != d.rounding || w.sae != d.sae) {
    return false;
  }
  c.writtenOperand = &w;
  c.decodedOperand = &d;
  switch (w.kind) {
  case OperandKind::Register:
    return w.reg == d.reg;
  case OperandKind::Memory:
    return SameOr(w.size == 0 || w.size == d.size, AcceptStage::MemorySize, c) &&
           SameOr(w.segment == d.segment, AcceptStage::Segment, c) && w.base == d.base &&
           SameOr(w.index == d.index, AcceptStage::Index, c) &&
           (w.index == ZYDIS_REGISTER_NONE || w.scale == d.scale) && Fits(w.value, 32) &&
           SameModulo(w.value, d.value, 32);
  case OperandKind::Immediate:
    return Fits(w.value, immediateBits) && SameModulo(w.value, d.value, immediateBits);
  case OperandKind::FarPointer:
    return w.farSegment == d.farSegment && SameModulo(w.value, d.value, 32);
  }
  return false;
}

bool SameOperands(Comparison& c) {
  const std::span<const Operand> w = c.writtenOperands;
  const std::span<const Operand> d = c.decodedOperands;
  const unsigned bits = ImmediateBits(c.decoded);
  for (std::size_t i = 0; i < w.size(); ++i) {
    // enter's frame size is 16 bits, its level 8 (objdump writes 0xf3 where
    // Capstone writes -0xd).
    const unsigned width =
        c.written.info->zydis == ZYDIS_MNEMONIC_ENTER ? (i == 0 ? 16u : 8u) : bits;
    if (!SameOperand(c, w[i], d[i], width)) {
      return false;
    }
  }
  return true;
}

// The size NASM's instruction table gives a memory operand where the
// instruction reads another: a qword for the VEX form of vcmpss, which reads
// a dword (ndisasm prints vcmpeqss xmm2, xmm6, qword [bx+di]). Otherwise
// `realSize`.
std::uint16_t SizeAsNasmGivesIt(const Instruction& written, std::uint16_t realSize) {
  const bool vexScalarCompare =
      written.info->zydis == ZYDIS_MNEMONIC_VCMPSS && written.operandCount >= 3 &&
      written.operands[0].kind == OperandKind::Register &&
      ZydisRegisterGetClass(written.operands[0].reg) == ZYDIS_REGCLASS_XMM;
  return vexScalarCompare && realSize == 4 ? 8 : realSize;
}

// Whether `written` says what Capstone's text `decoded` says, read as printed.
bool SameInstructionAsPrinted(const Instruction& written, const Instruction& decoded,
                              std::uint16_t realSize) {
  Comparison c(written, decoded, SizeAsNasmGivesIt(written, realSize));
  if (const std::optional<bool> verdict = AcceptedAt(AcceptStage::Whole, c)) {
    return *verdict;
  }
  if (!SameOr(written.prefixes == decoded.prefixes, AcceptStage::Prefixes, c) ||
      written.rounding != decoded.rounding || written.sae != decoded.sae) {
    return false;
  }
  if (!SameOr(written.info == decoded.info, AcceptStage::Names, c)) {
    return false;
  }
  if (const std::optional<bool> verdict = AcceptedAt(AcceptStage::Operands, c)) {
    return *verdict;
  }
  if (c.writtenOperands.size() != c.decodedOperands.size()) {
    return false;
  }
  if (SameOperands(c)) {
    return true;
  }
  return AcceptedAt(AcceptStage::Swapped, c).value_or(false) && SameOperands(c);
}

// What Capstone 4's text of an instruction it does not know keeps of it.
enum class Kept : std::uint8_t { All, Memory, Nothing };

struct Misprint {
  ZydisMnemonic meant;
  ZydisMnemonic printed;
  Kept kept;
};

// Capstone 4 quirk: the names it prints for instructions it does not know.
constexpr Misprint kMisprints[] = {
    {ZYDIS_MNEMONIC_BNDMK, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDCL, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDCU, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDCN, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDMOV, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDLDX, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDSTX, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_CLDEMOTE, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_PTWRITE, ZYDIS_MNEMONIC_XSAVE, Kept::Memory},
    {ZYDIS_MNEMONIC_CLRSSBSY, ZYDIS_MNEMONIC_XSAVEOPT, Kept::Memory},
    {ZYDIS_MNEMONIC_RDPID, ZYDIS_MNEMONIC_RDSEED, Kept::All},
    {ZYDIS_MNEMONIC_VMOVDQU64, ZYDIS_MNEMONIC_VMOVDQU32, Kept::All},
    {ZYDIS_MNEMONIC_UMONITOR, ZYDIS_MNEMONIC_MFENCE, Kept::Nothing},
};

const Misprint* MisprintOf(ZydisMnemonic meant) {
  for (const Misprint& m : kMisprints) {
    if (m.meant == meant) {
      return &m;
    }
  }
  return nullptr;
}

// Capstone's text `decoded` of an instruction it does not know, read as the
// written one where it keeps what was written; false where it does not.
bool SameAsMisprinted(const Instruction& written, const Instruction& decoded, const Misprint& m,
                      std::uint16_t realSize) {
  Instruction meant = decoded;
  meant.info = written.info;
  switch (m.kept) {
  case Kept::All:
    break;
  case Kept::Memory: {
    // Only the memory operand is printed (nop dword ptr [ebp] for bndmk
    // bnd1, [ebp]), with a size of Capstone's own.
    if (decoded.operandCount != 1 || decoded.operands[0].kind != OperandKind::Memory) {
      return false;
    }
    meant.operandCount = written.operandCount;
    bool memory = false;
    for (std::size_t i = 0; i < written.operandCount; ++i) {
      meant.operands[i] = written.operands[i];
      if (written.operands[i].kind == OperandKind::Memory) {
        if (memory) {
          return false;
        }
        memory = true;
        meant.operands[i] = decoded.operands[0];
        meant.operands[i].size = written.operands[i].size;
      }
    }
    if (!memory) {
      return false;
    }
    break;
  }
  case Kept::Nothing:
    if (decoded.operandCount != 0) {
      return false;
    }
    meant.operandCount = written.operandCount;
    std::copy(written.operands.begin(), written.operands.begin() + written.operandCount,
              meant.operands.begin());
    break;
  }
  return SameInstructionAsPrinted(written, meant, realSize);
}

} // namespace

bool PrintedAsAnother(ZydisMnemonic mnemonic) {
  return MisprintOf(mnemonic) != nullptr;
}

bool PrintsRegisterNumbersSwapped(ZydisMnemonic mnemonic) {
  return mnemonic == ZYDIS_MNEMONIC_VPMOVM2B || mnemonic == ZYDIS_MNEMONIC_VPMOVM2W ||
         mnemonic == ZYDIS_MNEMONIC_VPMOVM2D || mnemonic == ZYDIS_MNEMONIC_VPMOVM2Q;
}

void SwapRegisterNumbers(ZydisRegister& a, ZydisRegister& b) {
  const auto idA = static_cast<ZyanU8>(ZydisRegisterGetId(a));
  const auto idB = static_cast<ZyanU8>(ZydisRegisterGetId(b));
  a = ZydisRegisterEncode(ZydisRegisterGetClass(a), idB);
  b = ZydisRegisterEncode(ZydisRegisterGetClass(b), idA);
}

// Capstone 4 quirk: it prints the broadcasts of vexp2ps, vexp2pd, vrcp28ps,
// vrcp28pd, vrsqrt28ps and vrsqrt28pd as the whole vector (vexp2ps  zmm6 ,
// zmmword ptr [eax]).
bool PrintsBroadcastAsVector(ZydisMnemonic mnemonic) {
  return mnemonic == ZYDIS_MNEMONIC_VEXP2PS || mnemonic == ZYDIS_MNEMONIC_VEXP2PD ||
         mnemonic == ZYDIS_MNEMONIC_VRCP28PS || mnemonic == ZYDIS_MNEMONIC_VRCP28PD ||
         mnemonic == ZYDIS_MNEMONIC_VRSQRT28PS || mnemonic == ZYDIS_MNEMONIC_VRSQRT28PD;
}

// Capstone's names for the hint nops 0F 18 to 0F 1F with a memory operand.
bool IsHintNopName(ZydisMnemonic mnemonic) {
  return mnemonic == ZYDIS_MNEMONIC_NOP || mnemonic == ZYDIS_MNEMONIC_PREFETCHNTA ||
         mnemonic == ZYDIS_MNEMONIC_PREFETCHT0 || mnemonic == ZYDIS_MNEMONIC_PREFETCHT1 ||
         mnemonic == ZYDIS_MNEMONIC_PREFETCHT2;
}

bool SameInstruction(const Instruction& written, const Instruction& decoded,
                     std::uint16_t realSize) {
  if (const Misprint* m = MisprintOf(written.info->zydis);
      m != nullptr && decoded.info->zydis == m->printed && decoded.info->hand == HandForm::None) {
    return SameAsMisprinted(written, decoded, *m, realSize);
  }
  if (written.info->hand == HandForm::HintNop) {
    // hint_nop22 dword [eax] is printed nop dword ptr [eax], hint_nop0 word
    // [eax] prefetchnta byte ptr [eax]: the encoding is written by hand from
    // the number, the text can only say where the operand is.
    if (!IsHintNopName(decoded.info->zydis) || decoded.operandCount != 1 ||
        written.operandCount != 1 || decoded.operands[0].kind != OperandKind::Memory) {
      return false;
    }
    Instruction meant = decoded;
    meant.info = written.info;
    meant.operands[0].size = written.operands[0].size;
    return SameInstructionAsPrinted(written, meant, realSize);
  }
  if (PrintsBroadcastAsVector(decoded.info->zydis) && realSize != 0) {
    // The broadcast written is the bytes' when they read one element.
    Instruction meant = decoded;
    for (std::size_t i = 0; i < meant.operandCount && i < written.operandCount; ++i) {
      Operand& op = meant.operands[i];
      const Operand& w = written.operands[i];
      if (op.kind == OperandKind::Memory && op.broadcast == 0 && w.broadcast != 0 &&
          (w.size == realSize || w.size == 0) && realSize < op.size) {
        op.broadcast = w.broadcast;
        op.size = realSize;
      }
    }
    return SameInstructionAsPrinted(written, meant, realSize);
  }
  if (PrintsRegisterNumbersSwapped(decoded.info->zydis) && decoded.operandCount == 2 &&
      decoded.operands[0].kind == OperandKind::Register &&
      decoded.operands[1].kind == OperandKind::Register) {
    // Capstone 4 quirk: the instruction its swapped text stands for.
    Instruction meant = decoded;
    SwapRegisterNumbers(meant.operands[0].reg, meant.operands[1].reg);
    return SameInstructionAsPrinted(written, meant, realSize);
  }
  return SameInstructionAsPrinted(written, decoded, realSize);
}

} // namespace bytesetasm::assembler
