#include "asm/internal/relative_branch.h"

#include "asm/internal/hand_encodings.h"
#include "asm/internal/listed_number.h"
#include "asm/internal/mnemonics.h"
#include "disasm/capstone.h"

#include <algorithm>

namespace bytesetasm::assembler {

bool FitsShort(std::uint64_t target, std::uint64_t next) {
  const auto displacement = static_cast<std::int32_t>(static_cast<std::uint32_t>(target - next));
  return displacement >= -128 && displacement <= 127;
}

bool DisplacementReaches(std::uint8_t size, std::uint64_t target, std::uint64_t next) {
  switch (size) {
  case 1:
    return FitsShort(target, next);
  case 2:
    // Wrapping IP at 64 KiB, or as Capstone 4 lists some 66-prefixed
    // branches: the displacement zero- or sign-extended, nothing wrapped.
    return target <= 0xFFFF || Wrapped(target - next) <= 0xFFFF ||
           Wrapped(target - next + 0x8000) <= 0xFFFF;
  default:
    return true;
  }
}

namespace {

// A relative branch's opcode past its prefixes (operand size, address size,
// branch hints, bnd), the short form's for a near conditional jump or jmp;
// -1 for none.
int ShortOpcode(std::span<const std::uint8_t> bytes) {
  const std::size_t opcode = LegacyPrefixCount(bytes);
  if (opcode == bytes.size()) {
    return -1;
  }
  if (bytes[opcode] == 0x0f && opcode + 1 < bytes.size() && (bytes[opcode + 1] & 0xf0) == 0x80) {
    return 0x70 | (bytes[opcode + 1] & 0x0f);
  }
  return bytes[opcode] == 0xe9 ? 0xeb : bytes[opcode];
}

// The size of the displacement a relative branch's own form takes: 8 bits
// for a short one, else 32, or 16 after an operand-size prefix; 0 for bytes
// that are none.
std::uint8_t OwnDisplacementSize(std::span<const std::uint8_t> bytes) {
  const int opcode = ShortOpcode(bytes);
  const bool isShort =
      (opcode & 0xf0) == 0x70 || (opcode >= 0xe0 && opcode <= 0xe3) || opcode == 0xeb;
  if (opcode != 0xe8 && !isShort) {
    return 0;
  }
  const std::size_t at = LegacyPrefixCount(bytes);
  if (isShort && bytes[at] != 0x0f && bytes[at] != 0xe9) {
    return 1;
  }
  const std::span<const std::uint8_t> prefixes = bytes.first(at);
  return std::find(prefixes.begin(), prefixes.end(), 0x66) != prefixes.end() ? 2 : 4;
}

} // namespace

bool SameBranchInstruction(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return ShortOpcode(a) == ShortOpcode(b);
}

std::uint8_t DisplacementSize(std::span<const std::uint8_t> bytes, std::uint64_t address,
                              std::uint64_t target) {
  const std::uint64_t next = address + bytes.size();
  for (const std::uint8_t size : {4, 2, 1}) {
    if (size >= bytes.size()) {
      continue;
    }
    std::uint32_t raw = 0;
    for (std::size_t k = 0; k < size; ++k) {
      raw |= static_cast<std::uint32_t>(bytes[bytes.size() - size + k]) << (8 * k);
    }
    const std::uint64_t reached =
        size == 4   ? Wrapped(next + raw)
        : size == 2 ? (next + static_cast<std::int16_t>(raw)) & 0xFFFFu
                    : Wrapped(next + static_cast<std::uint64_t>(static_cast<std::int8_t>(raw)));
    // Capstone 4 lists some 66-prefixed branches' targets with the
    // displacement zero-extended (a jcc) or sign-extended (after 67 too),
    // IP not wrapped.
    const bool listedUnwrapped =
        size == 2 &&
        (Wrapped(next + raw) == target ||
         Wrapped(next + static_cast<std::uint64_t>(static_cast<std::int16_t>(raw))) == target);
    if (reached == target || listedUnwrapped) {
      return size;
    }
  }
  return OwnDisplacementSize(bytes);
}

void WriteDisplacement(std::span<std::uint8_t> bytes, std::uint8_t size, std::uint64_t address,
                       std::uint64_t target) {
  const std::uint64_t displacement = target - (address + bytes.size());
  for (std::size_t k = 0; k < size; ++k) {
    bytes[bytes.size() - size + k] = static_cast<std::uint8_t>(displacement >> (8 * k));
  }
}

std::optional<WrittenTarget> ListedTargetOf(std::string_view code) {
  const std::size_t blank = code.rfind(' ');
  WrittenTarget target;
  if (blank == std::string_view::npos || !ReadListedNumber(code.substr(blank + 1), target.value)) {
    return std::nullopt;
  }
  target.offset = static_cast<std::uint32_t>(blank + 1);
  return target;
}

std::uint32_t TargetNumberOffset(std::string_view line, const Operand& target) {
  std::uint32_t offset = target.offset;
  if (target.branchWidth != 0) {
    while (offset < line.size() && line[offset] != ' ' && line[offset] != '\t') {
      ++offset;
    }
    while (offset < line.size() && (line[offset] == ' ' || line[offset] == '\t')) {
      ++offset;
    }
  }
  return offset;
}

bool IsRelativeBranch(const Instruction& in) {
  return (in.info->flags & kBranch) != 0 && in.operandCount == 1 &&
         in.operands[0].kind == OperandKind::Immediate;
}

// Call it only for an instruction with an operand, as operands[0] is read unchecked. A written
// short or near sets branchWidth, which pins the form.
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

// The id is tested first, so op_str is read for branches only; use target only on true.
bool IsRelativeBranch(const TCsInsn& decoded, std::uint64_t& target) {
  return IsBranchInstruction(decoded) && ReadListedNumber(decoded.op_str, target);
}

} // namespace bytesetasm::assembler
