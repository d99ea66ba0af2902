// Encodes one instruction with Zydis: offers encodings to a sink, the most
// likely first, until the sink takes one (it takes bytes whose Capstone text
// is the line's). The search is the table kStrategies of encoder.cpp, tried
// in this order; each row gives the result or lets the next one try. Rows
// marked (quirk) are the encoding halves of capstone_quirks.h's rows.
//
//  1. fixed hand forms: ud2b, ud0, fsetpm are two bytes of their own, and
//     nothing else can encode them.
//  2. the library's request: built from the instruction (encoder_request.h);
//     without one (too many operands) nothing is taken.
//  3. ambiguous size: a memory operand without a size word that the library
//     takes at several sizes is an error, before any guess is offered.
//  4. patches and chosen encoding: sal and mov to cs are requested as shl
//     and mov to ds and patched by the fixes; {vex} and {evex} narrow the
//     request.
//  5. the request as built: rows 6 to 21 in order, once for each broadcast
//     count where the text writes none (DWORD BCST):
//  6.   branch widths 8, 32, 16, then the library's: the shortest that
//       reaches; a branch is encoded by this row alone.
//  7.   xchg of the accumulator with itself (quirk): 90, before the
//       library's 87 C0, as other assemblers write it.
//  8.   swapped operands (quirk): xchg written either way gets the bytes
//       compilers write, before the library's own order.
//  9.   the library's encoding of the request.
// 10-14. the hand encodings, for forms the library has no request for (after
//       it, since where it has one it is the common form): aad and aam
//       without base (quirk), the reserved nops with registers (quirk), xchg
//       of two registers in the 86/87 form (quirk), mov to cs
//       and NASM's jmp word 0x10:0x20 (hand_encodings.h), the x87 alias
//       opcodes (quirk).
// 15.   x87 stack forms (quirk): st(0) added or st(1) implied, as Capstone
//       leaves them out.
// 16.   mask x size x immediate: the mask k0 of EVEX-only forms, other memory
//       sizes and the immediate's other readings; after the exact request,
//       since these are guesses that only Capstone's text confirms.
// 17.   EVEX form (quirk) of what the library writes with VEX first.
// 18.   vector index (quirk) that Capstone prints as a general register.
// 19.   gather registers the manual forbids to coincide, patched in.
// 20.   gather without index, patched out of an encoding with one.
// 21.   registers Capstone prints swapped (quirk): vpmovm2b/w/d/q with the
//       register numbers exchanged, after the manual's meaning.
// 22. prefixes the library refused, written in front by hand, and rows 6 to
//     21 once more: last, since the library's own prefixes are preferred.
//
// Each candidate is offered through the fixes of kFixes, in order: a hint
// nop by its number (quirk: NASM's hint_nopN, which Capstone prints as nop
// or prefetch; before the next fix, which would undo it), the canonical nop
// 0F 1F /0 (before the library's hint form), the ModRM patch of row 4 (only
// the patched bytes), the bytes as they are, other prefix orders, the
// full-width immediate, a repeat prefix after the operand size, the ModRM
// form of a direct move (through the fixes again), the 32-bit EVEX
// displacement: the bytes as written first, then what Capstone 4 prints the
// same way (the hint nop, other prefix orders and the last three are
// quirks' halves). The names of both tables' rows are this list's
// (capstone_quirks_test.cpp checks them).
#pragma once

#include "asm/internal/candidate_sink.h"
#include "asm/internal/instruction.h"

#include <cstdint>

namespace bytesetasm::assembler {

enum class EncodeResult {
  Taken,      // the sink took a candidate
  NotTaken,   // no candidate was taken, or there was none
  OutOfReach, // a branch with only an 8-bit displacement (loop, jecxz, a written
              // "short") cannot reach its target
  // A memory operand without a size word where the instruction takes several
  // sizes (inc [eax], movzx eax, [ebx]).
  AmbiguousSize,
};

// `in` must have its label references resolved into operand values; relative
// branch targets are absolute addresses, `address` is the instruction's own.
EncodeResult EncodeInstruction(const Instruction& in, std::uint64_t address, CandidateSink& sink);

} // namespace bytesetasm::assembler
