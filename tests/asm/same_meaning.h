// The meaning of encoded instructions, read with Zydis: two encodings are
// the same instruction when Zydis decodes them to the same mnemonic, the
// prefixes that change it, the AVX-512 decorations and the same explicit
// operands. For the tests that hold the assembler's bytes against other
// tools' bytes (Capstone 4 misreads some of them).
#pragma once

#include <Zydis/Zydis.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace bytesetasm::testing {

struct Decoded {
  ZydisDecodedInstruction insn;
  ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
};

inline std::optional<Decoded> Decode(const std::vector<std::uint8_t>& bytes) {
  ZydisDecoder decoder;
  ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
  Decoded d{};
  if (!ZYAN_SUCCESS(
          ZydisDecoderDecodeFull(&decoder, bytes.data(), bytes.size(), &d.insn, d.operands)) ||
      d.insn.length != bytes.size()) {
    return std::nullopt;
  }
  return d;
}

inline bool SameOperand(const Decoded& a, const ZydisDecodedOperand& x, std::uint64_t addressA,
                        const Decoded& b, const ZydisDecodedOperand& y, std::uint64_t addressB) {
  // A register is itself at any width the table gives it (FMA4's two forms
  // read the scalar from another position).
  // The hint nops 0F 18 to 0F 1F give their memory operands other sizes.
  const bool nop = a.insn.mnemonic == ZYDIS_MNEMONIC_NOP;
  if (x.type != y.type || (x.type == ZYDIS_OPERAND_TYPE_MEMORY && x.size != y.size && !nop)) {
    return false;
  }
  switch (x.type) {
  case ZYDIS_OPERAND_TYPE_REGISTER:
    return x.reg.value == y.reg.value;
  case ZYDIS_OPERAND_TYPE_MEMORY:
    if (x.mem.base == ZYDIS_REGISTER_NONE && x.mem.index == ZYDIS_REGISTER_NONE &&
        y.mem.base == ZYDIS_REGISTER_NONE && y.mem.index == ZYDIS_REGISTER_NONE &&
        a.insn.address_width != b.insn.address_width) {
      // ds:0xe98f with a 16-bit or a 32-bit displacement: the same address.
      const auto offset = [](const Decoded& in, const ZydisDecodedOperand& op) {
        return static_cast<std::uint64_t>(op.mem.disp.value) &
               (in.insn.address_width == 16 ? 0xFFFFu : 0xFFFFFFFFu);
      };
      return x.mem.segment == y.mem.segment && offset(a, x) == offset(b, y);
    }
    return x.mem.type == y.mem.type && x.mem.segment == y.mem.segment && x.mem.base == y.mem.base &&
           x.mem.index == y.mem.index &&
           (x.mem.index == ZYDIS_REGISTER_NONE || x.mem.scale == y.mem.scale) &&
           static_cast<std::uint32_t>(x.mem.disp.value) ==
               static_cast<std::uint32_t>(y.mem.disp.value);
  case ZYDIS_OPERAND_TYPE_POINTER:
    return x.ptr.segment == y.ptr.segment && x.ptr.offset == y.ptr.offset;
  case ZYDIS_OPERAND_TYPE_IMMEDIATE: {
    ZyanU64 targetA = 0;
    ZyanU64 targetB = 0;
    if (x.imm.is_relative || y.imm.is_relative) {
      return x.imm.is_relative == y.imm.is_relative &&
             ZYAN_SUCCESS(ZydisCalcAbsoluteAddress(&a.insn, &x, addressA, &targetA)) &&
             ZYAN_SUCCESS(ZydisCalcAbsoluteAddress(&b.insn, &y, addressB, &targetB)) &&
             static_cast<std::uint32_t>(targetA) == static_cast<std::uint32_t>(targetB);
    }
    // 6B and 69 differ in the immediate's width, not in its value at the
    // operation's width.
    const unsigned width = std::max(a.insn.operand_width, b.insn.operand_width);
    const unsigned bits = width == 0 || width > 64 ? 64 : width;
    const std::uint64_t mask = bits == 64 ? ~0ull : (1ull << bits) - 1;
    return (x.imm.value.u & mask) == (y.imm.value.u & mask);
  }
  default:
    return true;
  }
}

// The mnemonic, with the AVX-512 compares that take a predicate immediate
// and other tools print by the name of the older compare (vpcmpd with 0 as
// vpcmpeqd, with 6 as vpcmpgtd) named as that compare; -1 for the
// predicate's immediate when so named.
inline ZydisMnemonic CompareName(const Decoded& d, int& dropImmediate) {
  dropImmediate = -1;
  const std::size_t n = d.insn.operand_count_visible;
  if (n == 0 || d.operands[n - 1].type != ZYDIS_OPERAND_TYPE_IMMEDIATE) {
    return d.insn.mnemonic;
  }
  const std::uint64_t predicate = d.operands[n - 1].imm.value.u;
  struct Twin {
    ZydisMnemonic withPredicate, equal, greater;
  };
  static constexpr Twin kTwins[] = {
      {ZYDIS_MNEMONIC_VPCMPB, ZYDIS_MNEMONIC_VPCMPEQB, ZYDIS_MNEMONIC_VPCMPGTB},
      {ZYDIS_MNEMONIC_VPCMPW, ZYDIS_MNEMONIC_VPCMPEQW, ZYDIS_MNEMONIC_VPCMPGTW},
      {ZYDIS_MNEMONIC_VPCMPD, ZYDIS_MNEMONIC_VPCMPEQD, ZYDIS_MNEMONIC_VPCMPGTD},
      {ZYDIS_MNEMONIC_VPCMPQ, ZYDIS_MNEMONIC_VPCMPEQQ, ZYDIS_MNEMONIC_VPCMPGTQ},
  };
  for (const Twin& twin : kTwins) {
    if (d.insn.mnemonic == twin.withPredicate && (predicate == 0 || predicate == 6)) {
      dropImmediate = static_cast<int>(n - 1);
      return predicate == 0 ? twin.equal : twin.greater;
    }
  }
  return d.insn.mnemonic;
}

// The same instruction: mnemonic, prefixes that change it, the AVX-512
// decorations and the explicit operands (xchg's in either order).
inline bool SameInstruction(const std::vector<std::uint8_t>& a, std::uint64_t addressA,
                            const std::vector<std::uint8_t>& b, std::uint64_t addressB) {
  const auto x = Decode(a);
  const auto y = Decode(b);
  constexpr ZydisInstructionAttributes kMeaning = ZYDIS_ATTRIB_HAS_LOCK | ZYDIS_ATTRIB_HAS_REP |
                                                  ZYDIS_ATTRIB_HAS_REPE | ZYDIS_ATTRIB_HAS_REPNE |
                                                  ZYDIS_ATTRIB_HAS_BND | ZYDIS_ATTRIB_HAS_XACQUIRE |
                                                  ZYDIS_ATTRIB_HAS_XRELEASE;
  if (!x || !y) {
    return false;
  }
  // xchg of a register with itself does nothing, as nop does (objdump
  // prints 66 90 as xchg ax, ax).
  const auto idle = [](const Decoded& d) {
    return d.insn.mnemonic == ZYDIS_MNEMONIC_NOP && d.insn.operand_count_visible == 0;
  };
  const auto selfExchange = [](const Decoded& d) {
    return d.insn.mnemonic == ZYDIS_MNEMONIC_XCHG && d.insn.operand_count_visible == 2 &&
           d.operands[0].type == ZYDIS_OPERAND_TYPE_REGISTER &&
           d.operands[0].reg.value == d.operands[1].reg.value;
  };
  if ((idle(*x) && selfExchange(*y)) || (selfExchange(*x) && idle(*y))) {
    return true;
  }
  int dropX = -1;
  int dropY = -1;
  const ZydisMnemonic mx = CompareName(*x, dropX);
  const ZydisMnemonic my = CompareName(*y, dropY);
  const std::size_t nx = x->insn.operand_count_visible - (dropX >= 0 ? 1 : 0);
  const std::size_t ny = y->insn.operand_count_visible - (dropY >= 0 ? 1 : 0);
  // Zydis gives the hint nops 0F 19 to 0F 1F the ModRM register as a second
  // operand that 0F 18 does not have.
  const bool nop = mx == ZYDIS_MNEMONIC_NOP && my == ZYDIS_MNEMONIC_NOP && nx >= 1 && ny >= 1;
  if (mx != my || (x->insn.attributes & kMeaning) != (y->insn.attributes & kMeaning) ||
      (nx != ny && !nop) || x->insn.avx.broadcast.mode != y->insn.avx.broadcast.mode ||
      x->insn.avx.rounding.mode != y->insn.avx.rounding.mode ||
      x->insn.avx.has_sae != y->insn.avx.has_sae ||
      x->insn.avx.mask.mode != y->insn.avx.mask.mode) {
    return false;
  }
  const std::size_t n = nop ? 1 : nx;
  bool same = true;
  for (std::size_t i = 0; i < n && same; ++i) {
    same = SameOperand(*x, x->operands[i], addressA, *y, y->operands[i], addressB);
  }
  if (!same && n == 2 && x->insn.mnemonic == ZYDIS_MNEMONIC_XCHG) {
    same = SameOperand(*x, x->operands[0], addressA, *y, y->operands[1], addressB) &&
           SameOperand(*x, x->operands[1], addressA, *y, y->operands[0], addressB);
  }
  return same;
}

} // namespace bytesetasm::testing
