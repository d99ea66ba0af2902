#include "asm/internal/equivalence.h"

#include "asm/internal/comparison_quirks.h"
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
           // Capstone 4 prints a 16-bit absolute address from 0x8000 on sign-extended
           // (0xfffff207 for the 07 F2 of [word 0xf207]).
           SameModulo(w.value, d.value, w.address16 ? 16 : 32);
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
  const unsigned bits = ImmediateBits(*c.decoded);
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

// Other tools' size words, not Capstone's: the size NASM's instruction
// table gives a memory operand where the instruction reads another, a qword
// for the VEX form of vcmpss, which reads a dword (ndisasm prints
// vcmpeqss xmm2, xmm6, qword [bx+di]). Otherwise `realSize`. The quirk
// table holds Capstone 4's text and the bytes the encoder writes for it;
// this is a dialect of another tool's text, which the comparison reads like
// its spellings.
std::uint16_t SizeAsNasmGivesIt(const Instruction& written, std::uint16_t realSize) {
  const bool vexScalarCompare =
      written.info->zydis == ZYDIS_MNEMONIC_VCMPSS && written.operandCount >= 3 &&
      written.operands[0].kind == OperandKind::Register &&
      ZydisRegisterGetClass(written.operands[0].reg) == ZYDIS_REGCLASS_XMM;
  return vexScalarCompare && realSize == 4 ? 8 : realSize;
}

} // namespace

bool SameInstruction(const Instruction& written, const Instruction& decoded, std::uint16_t realSize,
                     std::span<const std::uint8_t> bytes) {
  Comparison c(written, decoded, SizeAsNasmGivesIt(written, realSize), bytes);
  for (const AcceptStage stage : {AcceptStage::Meaning, AcceptStage::Whole}) {
    if (const std::optional<bool> verdict = AcceptedAt(stage, c)) {
      return *verdict;
    }
  }
  const Instruction& printed = *c.decoded;
  if (!SameOr(written.prefixes == printed.prefixes, AcceptStage::Prefixes, c) ||
      written.rounding != printed.rounding || written.sae != printed.sae) {
    return false;
  }
  if (!SameOr(written.info == printed.info, AcceptStage::Names, c)) {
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

} // namespace bytesetasm::assembler
