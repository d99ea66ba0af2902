// NASM's size words on immediates, each honoured or refused, and an
// immediate wider than the operand it goes into.
#include "asm/internal/mnemonics.h"
#include "asm/internal/parser_state.h"
#include "asm/internal/registers.h"
#include "asm/internal/relative_branch.h"
#include "asm/internal/sign_extend.h"
#include "asm/internal/source_lines.h"

#include <algorithm>
#include <iterator>

namespace bytesetasm::assembler {

namespace {

// A value that is a signed or an unsigned number of `bits` bits.
bool FitsBits(std::int64_t value, unsigned bits) {
  if (bits >= 64) {
    return true;
  }
  return value >= -(std::int64_t{1} << (bits - 1)) && value < (std::int64_t{1} << bits);
}

// The width of the first register or sized memory operand; 0 when there is
// none, and the memory operand when it has no size word.
unsigned SizedOperandBits(assembler::Instruction& out, Operand*& unsized) {
  unsized = nullptr;
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    Operand& op = out.operands[i];
    if (op.kind == OperandKind::Register) {
      return RegisterBits(op.reg);
    }
    if (op.kind == OperandKind::Memory) {
      if (op.size == 0) {
        unsized = &op;
        return 0;
      }
      return op.size * 8u;
    }
  }
  return 0;
}

// An instruction whose immediate is a byte whatever its other operands'
// size: shifts and rotates (rorx too), bit tests, the double shifts, the
// port of in and out, and the vector, MMX and mask instructions (ndisasm's
// vpsrld zmm6, zmm5, byte 0xab).
bool ByteImmediateOf(const assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  static constexpr ZydisMnemonic kByteImmediate[] = {
      ZYDIS_MNEMONIC_ROL,  ZYDIS_MNEMONIC_ROR, ZYDIS_MNEMONIC_RCL, ZYDIS_MNEMONIC_RCR,
      ZYDIS_MNEMONIC_SHL,  ZYDIS_MNEMONIC_SHR, ZYDIS_MNEMONIC_SAR, ZYDIS_MNEMONIC_SHLD,
      ZYDIS_MNEMONIC_SHRD, ZYDIS_MNEMONIC_BT,  ZYDIS_MNEMONIC_BTS, ZYDIS_MNEMONIC_BTR,
      ZYDIS_MNEMONIC_BTC,  ZYDIS_MNEMONIC_IN,  ZYDIS_MNEMONIC_OUT, ZYDIS_MNEMONIC_RORX,
  };
  if (std::find(std::begin(kByteImmediate), std::end(kByteImmediate), m) !=
      std::end(kByteImmediate)) {
    return true;
  }
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    const Operand& op = out.operands[i];
    if (op.kind == OperandKind::Register &&
        (IsVectorRegister(op.reg) || IsRegisterOf(op, ZYDIS_REGCLASS_MMX) ||
         IsRegisterOf(op, ZYDIS_REGCLASS_MASK))) {
      return true;
    }
  }
  return false;
}

} // namespace

// NASM's size words on immediates, each honoured or refused, never dropped.
bool Parser::ImmediateSizeWords(assembler::Instruction& out) {
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    Operand& op = out.operands[i];
    if ((op.kind == OperandKind::Immediate || op.kind == OperandKind::FarPointer) && op.size != 0 &&
        !ImmediateSizeWord(out, op)) {
      return false;
    }
  }
  return true;
}

// One immediate's size word: the operand size of push and of a far pointer
// (push word 1 is 66 6A 01, jmp word 0x10:0x20 is 66 EA), the size of a
// memory operand written without one (mov [eax], byte 1), otherwise the
// other operand's size or, as byte, the sign-extended byte form
// (add eax, byte 1). The value must fit.
bool Parser::ImmediateSizeWord(assembler::Instruction& out, Operand& op) {
  const unsigned bits = op.size * 8u;
  op.size = 0;
  if (op.kind == OperandKind::Immediate && IsRelativeBranch(out)) {
    // jmp dword 0x10 is the near branch; NASM's call word 0x22b (66 E8 and
    // 16 bits) cuts the target to 16 bits, a form the layout does not make:
    // refused rather than written as the 32-bit branch.
    return bits == 32 || SizeWordFail(op, AssemblyErrorReason::SizeWordMismatch);
  }
  const bool push = out.info->zydis == ZYDIS_MNEMONIC_PUSH && out.operandCount == 1;
  if (op.kind == OperandKind::FarPointer || push) {
    if (bits == 8 && push) {
      const std::int64_t low = SignExtend(static_cast<std::uint64_t>(op.value), 32);
      return (low >= -128 && low <= 127 && FitsBits(op.value, 32)) ||
             SizeWordFail(op, AssemblyErrorReason::ValueExceedsSizeWord);
    }
    if (bits != 16 && bits != 32) {
      return SizeWordFail(op, AssemblyErrorReason::SizeWordMismatch);
    }
    out.operandBits = static_cast<std::uint8_t>(bits);
    return FitsBits(op.value, bits) || SizeWordFail(op, AssemblyErrorReason::ValueExceedsSizeWord);
  }
  Operand* unsized = nullptr;
  const unsigned other = SizedOperandBits(out, unsized);
  if (unsized != nullptr && bits <= 32) {
    unsized->size = static_cast<std::uint16_t>(bits / 8);
  } else if (other != 0 && bits != other && bits != 8) {
    return SizeWordFail(op, AssemblyErrorReason::SizeWordMismatch);
  }
  const ZydisMnemonic m = out.info->zydis;
  const bool signExtended =
      m == ZYDIS_MNEMONIC_ADD || m == ZYDIS_MNEMONIC_OR || m == ZYDIS_MNEMONIC_ADC ||
      m == ZYDIS_MNEMONIC_SBB || m == ZYDIS_MNEMONIC_AND || m == ZYDIS_MNEMONIC_SUB ||
      m == ZYDIS_MNEMONIC_XOR || m == ZYDIS_MNEMONIC_CMP || m == ZYDIS_MNEMONIC_IMUL;
  if (bits == 8 && other > 8 && signExtended) {
    // The byte form sign-extends: add eax, byte -1 and byte 0xffffffff;
    // byte 200 would be -56 (a shift count or a vector's byte is not
    // extended).
    const std::int64_t extended = SignExtend(static_cast<std::uint64_t>(op.value), other);
    return (extended >= -128 && extended <= 127 && FitsBits(op.value, other)) ||
           SizeWordFail(op, AssemblyErrorReason::ValueExceedsSizeWord);
  }
  if (bits == 8 && other > 8 && !ByteImmediateOf(out)) {
    return SizeWordFail(op, AssemblyErrorReason::SizeWordMismatch); // mov eax, byte 1
  }
  return FitsBits(op.value, bits) || SizeWordFail(op, AssemblyErrorReason::ValueExceedsSizeWord);
}

// The failure at operand `op`'s size word: the word alone, or with the
// value when it does not fit.
bool Parser::SizeWordFail(const Operand& op, AssemblyErrorReason reason) {
  std::string_view text = FLine.substr(op.offset);
  std::size_t end = 0;
  while (end < text.size() && text[end] != ',' && text[end] != ';') {
    ++end;
  }
  text = text.substr(0, end);
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  if (reason == AssemblyErrorReason::SizeWordMismatch) {
    std::size_t word = 0;
    while (word < text.size() && !IsBlank(text[word])) {
      ++word;
    }
    text = text.substr(0, word);
  }
  FFailure = {op.offset, reason, text};
  return false;
}

// cmp bl, 0x1234: an immediate wider than the byte or word register or
// memory operand in front of it.
bool Parser::ImmediateFits(const assembler::Instruction& out) {
  if (out.operandCount < 2) {
    return true;
  }
  const Operand& first = out.operands[0];
  const Operand& last = out.operands[out.operandCount - 1];
  unsigned bits = 0;
  if (first.kind == OperandKind::Register) {
    const ZydisRegisterClass regClass = ZydisRegisterGetClass(first.reg);
    bits = regClass == ZYDIS_REGCLASS_GPR8 ? 8 : regClass == ZYDIS_REGCLASS_GPR16 ? 16 : 0;
  } else if (first.kind == OperandKind::Memory && (first.size == 1 || first.size == 2)) {
    bits = first.size * 8u;
  }
  if (bits == 0 || last.kind != OperandKind::Immediate || !last.label.name.empty() ||
      FitsBits(last.value, bits)) {
    return true;
  }
  std::string_view text = FLine.substr(last.offset);
  text = text.substr(0, std::min(text.find(';'), text.size()));
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  FFailure = {last.offset, AssemblyErrorReason::ImmediateTooWide, text};
  return false;
}

} // namespace bytesetasm::assembler
