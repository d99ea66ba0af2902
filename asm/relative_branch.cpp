#include "asm/internal/relative_branch.h"

#include "asm/internal/listed_number.h"
#include "asm/internal/mnemonics.h"
#include "disasm/capstone.h"

namespace bytesetasm::assembler {

bool FitsShort(std::uint64_t target, std::uint64_t next) {
  const auto displacement = static_cast<std::int32_t>(static_cast<std::uint32_t>(target - next));
  return displacement >= -128 && displacement <= 127;
}

bool IsRelativeBranch(const Instruction& in) {
  return (in.info->flags & kBranch) != 0 && in.operandCount == 1 &&
         in.operands[0].kind == OperandKind::Immediate;
}

bool MayGrow(const Instruction& in) {
  return (in.info->flags & kShortOnly) == 0 && in.operands[0].branchWidth == 0;
}

// Capstone's ids of the instructions with kBranch in the mnemonic table.
bool IsBranchInstruction(const TCsInsn& decoded) {
  switch (decoded.id) {
  case X86_INS_CALL:
  case X86_INS_JAE:
  case X86_INS_JA:
  case X86_INS_JBE:
  case X86_INS_JB:
  case X86_INS_JCXZ:
  case X86_INS_JECXZ:
  case X86_INS_JE:
  case X86_INS_JGE:
  case X86_INS_JG:
  case X86_INS_JLE:
  case X86_INS_JL:
  case X86_INS_JMP:
  case X86_INS_JNE:
  case X86_INS_JNO:
  case X86_INS_JNP:
  case X86_INS_JNS:
  case X86_INS_JO:
  case X86_INS_JP:
  case X86_INS_JS:
  case X86_INS_LOOP:
  case X86_INS_LOOPE:
  case X86_INS_LOOPNE:
  case X86_INS_XBEGIN:
    return true;
  default:
    return false;
  }
}

bool IsRelativeBranch(const TCsInsn& decoded, std::uint64_t& target) {
  return IsBranchInstruction(decoded) && ReadListedNumber(decoded.op_str, target);
}

} // namespace bytesetasm::assembler
