#include "asm/equivalence.h"

#include "asm/names.h"

#include <algorithm>
#include <array>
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

unsigned ImmediateBits(const Instruction& decoded) {
  if ((decoded.info->flags & kBranch) != 0 || decoded.operandCount == 0) {
    return 32;
  }
  const Operand& first = decoded.operands[0];
  unsigned bits = 0;
  if (first.kind == OperandKind::Register) {
    bits = RegisterBits(first.reg);
  } else if (first.kind == OperandKind::Memory) {
    bits = first.size * 8u;
  }
  return bits == 0 || bits > 32 ? 32 : bits;
}

// `realSize`: the bytes the encoding's memory operand really reads (0 when
// unknown); a size word may say that where Capstone 4 prints another
// (vcomisd xmm1, qword ptr [edx], which it prints with xmmword).
// Capstone 4 prints the vector index of some gathers and scatters as the
// general register of the same number (edi for zmm7).
bool SameIndex(ZydisRegister written, ZydisRegister decoded) {
  return written == decoded ||
         (IsVectorRegister(written) && ZydisRegisterGetClass(decoded) == ZYDIS_REGCLASS_GPR32 &&
          ZydisRegisterGetId(written) == ZydisRegisterGetId(decoded));
}

bool SameOperand(const Operand& w, const Operand& d, unsigned immediateBits, std::uint16_t realSize,
                 bool notrack) {
  const bool sameBroadcast =
      w.broadcast == d.broadcast || (w.broadcast == kAnyBroadcast && d.broadcast != 0);
  if (w.kind != d.kind || w.mask != d.mask || w.zeroing != d.zeroing || !sameBroadcast ||
      w.rounding != d.rounding || w.sae != d.sae) {
    return false;
  }
  switch (w.kind) {
  case OperandKind::Register:
    return w.reg == d.reg;
  case OperandKind::Memory:
    return (w.size == 0 || w.size == d.size || w.size == realSize) &&
           (w.segment == d.segment ||
            (notrack && w.segment == ZYDIS_REGISTER_NONE && d.segment == ZYDIS_REGISTER_DS)) &&
           w.base == d.base && SameIndex(w.index, d.index) &&
           (w.index == ZYDIS_REGISTER_NONE || w.scale == d.scale) && Fits(w.value, 32) &&
           SameModulo(w.value, d.value, 32);
  case OperandKind::Immediate:
    return Fits(w.value, immediateBits) && SameModulo(w.value, d.value, immediateBits);
  case OperandKind::FarPointer:
    return w.farSegment == d.farSegment && SameModulo(w.value, d.value, 32);
  }
  return false;
}

bool IsFarMemory(const Operand& op) {
  return op.kind == OperandKind::Memory && (op.size == kFarPointerBytes || op.far);
}

bool IsTopOfStack(const Operand& op) {
  return op.kind == OperandKind::Register && op.reg == ZYDIS_REGISTER_ST0;
}

bool IsConditionalJump(const MnemonicInfo& info) {
  return (info.flags & (kBranch | kShortOnly)) == kBranch && info.zydis != ZYDIS_MNEMONIC_JMP &&
         info.zydis != ZYDIS_MNEMONIC_CALL && info.zydis != ZYDIS_MNEMONIC_XBEGIN;
}

// Capstone 4 prints bnd in front of a short conditional jump but not in front
// of a near one (F2 0F 8x). It leaves out rep and repne where they do
// nothing (rep ret), xacquire and xrelease on some moves, and notrack, which
// it prints as ds: on the memory operand (see SameOperand); the encoder
// writes every prefix word, so a written one Capstone does not print is
// there. F2 is repne or bnd.
bool SamePrefixes(const Instruction& written, const Instruction& decoded) {
  if (written.prefixes == decoded.prefixes) {
    return true;
  }
  if (IsConditionalJump(*written.info) && (written.prefixes & ~kPrefixBnd) == decoded.prefixes) {
    return true;
  }
  constexpr std::uint16_t kUnprinted =
      kPrefixRep | kPrefixRepne | kPrefixXacquire | kPrefixXrelease | kPrefixNotrack;
  std::uint16_t w = written.prefixes;
  if ((w & kPrefixRepne) != 0 && (decoded.prefixes & kPrefixBnd) != 0) {
    w = static_cast<std::uint16_t>((w & ~kPrefixRepne) | kPrefixBnd);
  }
  return (decoded.prefixes & ~w) == 0 && ((w & ~decoded.prefixes) & ~kUnprinted) == 0;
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

// xchg eax, eax and xchg ax, ax are 90 and 66 90, which Capstone prints as
// nop.
bool IsAccumulatorExchange(const Instruction& in) {
  return in.info->zydis == ZYDIS_MNEMONIC_XCHG && in.operandCount == 2 &&
         in.operands[0].kind == OperandKind::Register &&
         in.operands[1].kind == OperandKind::Register && in.operands[0].reg == in.operands[1].reg &&
         (in.operands[0].reg == ZYDIS_REGISTER_EAX || in.operands[0].reg == ZYDIS_REGISTER_AX);
}

// Whether `written` says what Capstone's text `decoded` says, read as printed.
bool SameInstructionAsPrinted(const Instruction& written, const Instruction& decoded,
                              std::uint16_t realSize) {
  realSize = SizeAsNasmGivesIt(written, realSize);
  if (IsAccumulatorExchange(written) && decoded.info->zydis == ZYDIS_MNEMONIC_NOP &&
      decoded.operandCount == 0) {
    return SamePrefixes(written, decoded);
  }
  if (!SamePrefixes(written, decoded) || written.rounding != decoded.rounding ||
      written.sae != decoded.sae) {
    return false;
  }
  std::span<const Operand> w(written.operands.data(), written.operandCount);
  std::span<const Operand> d(decoded.operands.data(), decoded.operandCount);
  // cmpps xmm0, xmm1, 1 is printed cmpltps xmm0, xmm1: the predicate in the
  // name is the written immediate.
  const bool predicateNamed = written.info->predicate < 0 && decoded.info->predicate >= 0 &&
                              written.info->zydis == decoded.info->zydis;
  // jmp 0x10:0x20 is printed ljmp 0x10:0x20, call fword ptr [eax] lcall [eax].
  const bool farNamed = (decoded.info->flags & kFar) != 0 &&
                        written.info->zydis == decoded.info->zydis && w.size() == 1 &&
                        (w.front().kind == OperandKind::FarPointer || IsFarMemory(w.front()));
  // pclmullqhqdq is printed pclmulqdq ..., 0x10; vcmpneq_uqsd is printed
  // vcmpneqsd: names for the same predicate.
  const bool writtenNamed =
      written.info->predicate >= 0 && written.info->zydis == decoded.info->zydis &&
      decoded.info->hand == HandForm::None &&
      (decoded.info->predicate < 0 || decoded.info->predicate == written.info->predicate);
  // finit checked as the fninit after its wait.
  const bool waitNamed = written.info->wait && !decoded.info->wait &&
                         written.info->zydis == decoded.info->zydis &&
                         written.info->hand == decoded.info->hand;
  if (written.info != decoded.info && !predicateNamed && !farNamed && !writtenNamed && !waitNamed) {
    return false;
  }
  std::array<Operand, Instruction::kMaxOperands + 1> withPredicate{};
  if (predicateNamed) {
    std::copy(d.begin(), d.end(), withPredicate.begin());
    Operand& predicate = withPredicate[d.size()];
    predicate.kind = OperandKind::Immediate;
    predicate.value = decoded.info->predicate;
    d = std::span<const Operand>(withPredicate.data(), d.size() + 1);
  }
  std::array<Operand, Instruction::kMaxOperands + 1> writtenPredicate{};
  if (writtenNamed && decoded.info->predicate < 0) {
    std::copy(w.begin(), w.end(), writtenPredicate.begin());
    Operand& predicate = writtenPredicate[w.size()];
    predicate.kind = OperandKind::Immediate;
    predicate.value = written.info->predicate;
    w = std::span<const Operand>(writtenPredicate.data(), w.size() + 1);
  }
  if (w.empty() && (written.info->flags & kStringOp) != 0) {
    return true; // stosd for stosd dword ptr es:[edi], eax
  }
  if (w.empty() && (written.info->flags & kImpliedSt1) != 0) {
    // fxch for fxch st(1), faddp for faddp st(1)
    return !d.empty() && d.front().kind == OperandKind::Register &&
           d.front().reg == ZYDIS_REGISTER_ST1 &&
           (d.size() == 1 || (d.size() == 2 && IsTopOfStack(d.back())));
  }
  if (w.size() == d.size() + 1) {
    // Capstone prints fadd st(0), st(1) as fadd st(1), faddp st(1), st(0) as
    // faddp st(1).
    if ((written.info->flags & kX87Arith) != 0 && IsTopOfStack(w.front())) {
      w = w.subspan(1);
    } else if ((written.info->flags & kPopsStack) != 0 && IsTopOfStack(w.back())) {
      w = w.first(w.size() - 1);
    }
  }
  if (w.size() != d.size()) {
    return false;
  }
  const unsigned bits = ImmediateBits(decoded);
  const bool notrack = (written.prefixes & kPrefixNotrack) != 0;
  bool same = true;
  for (std::size_t i = 0; i < w.size() && same; ++i) {
    // enter's frame size is 16 bits, its level 8 (objdump writes 0xf3 where
    // Capstone writes -0xd).
    const unsigned width = written.info->zydis == ZYDIS_MNEMONIC_ENTER ? (i == 0 ? 16u : 8u) : bits;
    same = SameOperand(w[i], d[i], width, realSize, notrack);
  }
  if (!same && (written.info->flags & kCommutes) != 0 && w.size() == 2) {
    // xchg al, [ecx] is printed xchg byte ptr [ecx], al.
    same = SameOperand(w[0], d[1], bits, realSize, notrack) &&
           SameOperand(w[1], d[0], bits, realSize, notrack);
  }
  return same;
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
