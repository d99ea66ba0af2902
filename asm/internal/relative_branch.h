// What a relative branch is: jmp, call, the conditional jumps, loop, loope,
// loopne, jecxz, jcxz and xbegin to a target (a number or a label). Their
// bytes depend on where they stand, so the layout places them, a line met
// again does not take their bytes from before, and the last check decodes
// them once more. The same rule reads a parsed line (its mnemonic's kBranch
// flag, mnemonics.h) and an instruction Capstone decoded (its id).
#pragma once

#include "asm/internal/instruction.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace bytesetasm {
// Declared only: the stages that ask about parsed lines need none of
// Capstone's types (disasm/capstone.h).
struct TCsInsn;
} // namespace bytesetasm

namespace bytesetasm::assembler {

// Addresses are 32 bits: labels and targets past 2^32 wrap as the processor
// wraps them.
inline std::uint64_t Wrapped(std::uint64_t address) {
  return address & 0xFFFFFFFFu;
}

// A branch whose next instruction is at `next` reaches `target` with an
// 8-bit displacement, counted in 32 bits as the processor counts it.
bool FitsShort(std::uint64_t target, std::uint64_t next);

// A displacement of `size` bytes (1, 2 or 4) at the end of a branch whose
// next instruction is at `next` reaches `target`: 8 bits within -128..127,
// 16 bits (a 66-prefixed branch, which wraps IP at 64 KiB) any target the
// low 16 bits can name, and those up to 64 KiB after `next` or 32 KiB on
// either side (Capstone 4 lists some 66-prefixed branches so, not wrapping
// IP), 32 bits all.
bool DisplacementReaches(std::uint8_t size, std::uint64_t target, std::uint64_t next);

// The size of the displacement at the end of `bytes`, a relative branch at
// `address` that reaches `target`: the one that gives that target; where
// none does, the one the branch's form takes (Capstone 4 lists 67 E9's
// target with a 16-bit displacement, though the processor reads 32 bits:
// written anew for the new target, the bytes list as it); 0 for bytes that
// are no relative branch.
std::uint8_t DisplacementSize(std::span<const std::uint8_t> bytes, std::uint64_t address,
                              std::uint64_t target);

// Two relative branches' bytes are the same instruction but for form and
// target: the same condition (short 7x or near 0F 8x), both jmp (EB or E9),
// call, loop, jecxz.
bool SameBranchInstruction(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// `bytes`, a relative branch at `address`, with its last `size` bytes the
// displacement to `target`.
void WriteDisplacement(std::span<std::uint8_t> bytes, std::uint8_t size, std::uint64_t address,
                       std::uint64_t target);

// A branch's target number as a line writes it: where it starts and what it
// is.
struct WrittenTarget {
  std::uint32_t offset = 0;
  std::uint64_t value = 0;
};

// In a listing line ("jmp  0x1f"): its last word, when that is a number as
// the listing writes them.
std::optional<WrittenTarget> ListedTargetOf(std::string_view code);

// In a parsed line: the target operand's start, past "short" or "near" when
// the line says it.
std::uint32_t TargetNumberOffset(std::string_view line, const Operand& target);

// A parsed instruction that branches to a target written as an operand.
bool IsRelativeBranch(const Instruction& in);

// A relative branch whose form the layout may widen to the near one: not
// one that has only the 8-bit form (loop*, jecxz, jcxz), and not one written
// with "short" or "near".
bool MayGrow(const Instruction& in);

// An instruction Capstone decoded is one of the branch instructions (its
// operand may still be a register or memory: jmp eax).
bool IsBranchInstruction(const TCsInsn& decoded);

// A decoded relative branch, with the target Capstone lists.
bool IsRelativeBranch(const TCsInsn& decoded, std::uint64_t& target);

} // namespace bytesetasm::assembler
