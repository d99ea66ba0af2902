// The forms of the dialects made one once the operands are read: checks
// of what the instruction may take, and what its words say.
#include "asm/internal/implied_operands.h"
#include "asm/internal/lower_case.h"
#include "asm/internal/mnemonics.h"
#include "asm/internal/parser_quirks.h"
#include "asm/internal/parser_state.h"
#include "asm/internal/registers.h"
#include "asm/internal/relative_branch.h"

#include <string>

namespace bytesetasm::assembler {

// The dialects' forms made one, in this order: Capstone's repeated predicate
// dropped, NASM's far checked, a generic string name sized by its operands,
// the size words on immediates honoured or refused (parser_immediates.cpp),
// then the implied operands (implied_operands.h).
bool Parser::Normalise(assembler::Instruction& out) {
  ReadAsCapstoneMeans(out);
  if (!FarOnlyOnBranches(out) || !SizedString(out) || !ImmediateSizeWords(out) ||
      !MemoryWhereNeeded(out) || !ImmediateFits(out)) {
    return false;
  }
  if (out.waitFirst && IsRelativeBranch(out)) {
    // The layout places a branch by its own bytes alone.
    FFailure = {out.offset, AssemblyErrorReason::UnexpectedToken,
                FLine.substr(out.offset, out.mnemonic.data() - FLine.data() - out.offset - 1)};
    return false;
  }
  NoteBareLabels(out);
  ImpliedOperands(out);
  return true;
}

// lea and the far-pointer loads read an address, never a value.
bool Parser::MemoryWhereNeeded(const assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool memoryOnly = m == ZYDIS_MNEMONIC_LEA || m == ZYDIS_MNEMONIC_LDS ||
                          m == ZYDIS_MNEMONIC_LES || m == ZYDIS_MNEMONIC_LFS ||
                          m == ZYDIS_MNEMONIC_LGS || m == ZYDIS_MNEMONIC_LSS;
  for (std::size_t i = 1; memoryOnly && i < out.operandCount; ++i) {
    if (out.operands[i].kind == OperandKind::Immediate) {
      FFailure = {out.operands[i].offset, AssemblyErrorReason::MemoryOperandNeeded, out.mnemonic};
      return false;
    }
  }
  return true;
}

// mov eax, a and push a: the label's address, as NASM reads it; GNU as and
// MASM read the memory at it. Said unless written as offset a; a branch
// target is the same in every dialect. And int 3, which GNU as writes as
// int3.
void Parser::NoteBareLabels(const assembler::Instruction& out) {
  const Operand& first = out.operands[0];
  if (out.info->zydis == ZYDIS_MNEMONIC_INT && out.operandCount == 1 &&
      first.kind == OperandKind::Immediate && first.label.name.empty() && first.value == 3) {
    // The one immediate GNU as writes as another instruction.
    FReadings->push_back({ReadingKind::IntThree, first.offset, out.mnemonic});
  }
  if (IsRelativeBranch(out)) {
    return;
  }
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    const Operand& op = out.operands[i];
    if (op.kind == OperandKind::Immediate && !op.label.name.empty() && !op.addressOf) {
      FReadings->push_back({ReadingKind::BareLabel, op.label.offset, op.label.name});
    }
  }
}

// NASM's far names the pointer a far jmp or call reads, and nothing else.
bool Parser::FarOnlyOnBranches(const assembler::Instruction& out) {
  const bool branch =
      out.info->zydis == ZYDIS_MNEMONIC_JMP || out.info->zydis == ZYDIS_MNEMONIC_CALL;
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    if (out.operands[i].far && (!branch || out.operandCount != 1)) {
      FFailure = {out.operands[i].offset, AssemblyErrorReason::InvalidMemoryOperand, {}};
      return false;
    }
  }
  return true;
}

// The sized name of a string instruction written by its generic name
// (movs byte ptr es:[edi], byte ptr [esi]); an explicit ds: on the source
// is the default segment and needs no prefix.
bool Parser::SizedString(assembler::Instruction& out) {
  if (!FGenericString) {
    return true;
  }
  unsigned bytes = 0;
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    Operand& op = out.operands[i];
    if (op.kind == OperandKind::Memory) {
      bytes = bytes == 0 ? op.size : bytes;
      if (op.segment == ZYDIS_REGISTER_DS &&
          (op.base == ZYDIS_REGISTER_ESI || op.base == ZYDIS_REGISTER_SI)) {
        op.segment = ZYDIS_REGISTER_NONE;
      }
    } else if (op.kind == OperandKind::Register && op.reg != ZYDIS_REGISTER_DX && bytes == 0) {
      bytes = RegisterBits(op.reg) / 8;
    }
  }
  if (bytes != 1 && bytes != 2 && bytes != 4) {
    FFailure = {out.offset, AssemblyErrorReason::AmbiguousMemorySize, {}};
    return false;
  }
  char buffer[32];
  std::string name(ToLower(out.mnemonic, buffer));
  name += bytes == 1 ? 'b' : bytes == 2 ? 'w' : 'd';
  out.info = FindMnemonic(name);
  if (out.info == nullptr) {
    FFailure = {out.offset, AssemblyErrorReason::UnknownMnemonic, out.mnemonic};
    return false;
  }
  return true;
}

} // namespace bytesetasm::assembler
