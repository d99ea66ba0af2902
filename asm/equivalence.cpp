#include "asm/equivalence.h"

#include "asm/names.h"
#include "asm/operand_width.h"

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
  return op.kind == OperandKind::Memory && op.size == kFarPointerBytes;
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

} // namespace

// xchg eax, eax and xchg ax, ax are 90 and 66 90, which Capstone prints as
// nop.
bool IsAccumulatorExchange(const Instruction& in) {
  return in.info->zydis == ZYDIS_MNEMONIC_XCHG && in.operandCount == 2 &&
         in.operands[0].kind == OperandKind::Register &&
         in.operands[1].kind == OperandKind::Register && in.operands[0].reg == in.operands[1].reg &&
         (in.operands[0].reg == ZYDIS_REGISTER_EAX || in.operands[0].reg == ZYDIS_REGISTER_AX);
}

bool SameInstruction(const Instruction& written, const Instruction& decoded,
                     std::uint16_t realSize) {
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

} // namespace bytesetasm::assembler
