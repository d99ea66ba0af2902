// The quirks of Capstone 4's text that the assembler answers, and the
// instructions each concerns, which both of its halves ask. A quirk's halves
// stand next to the stage that asks them, each row naming its quirk:
//
//  - the encoder's search (search_order.h): a strategy or a fix that gets
//    bytes Capstone prints as the line (encoder_quirks.cpp);
//  - the parser (parser_quirks.h): the names Capstone prints, in the table
//    of mnemonics, and the words it adds that say nothing;
//  - the comparison of a line with Capstone's text (comparison_quirks.h):
//    how a text that is not the line's is accepted, stage by stage;
//  - the verifier (verifier_quirks.h): the tokens a line written as
//    Capstone writes may leave out, and the wait it lists apart.
//
// A half that is not needed is left out: Capstone's text of the bytes is the
// line, or the library's encoding already prints so.
#pragma once

#include "asm/internal/instruction.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bytesetasm::assembler {

enum class CapstoneQuirk : std::uint8_t {
  PrintedAsAnother,
  HintNops,
  BroadcastAsVector,
  RegisterNumbersSwapped,
  AccumulatorExchangeNop,
  BndBeforeNearJump,
  UnprintedPrefixes,
  PredicateNames,
  RepeatedPredicate,
  FarNames,
  Spellings,
  WaitForms,
  StringOperands,
  StackForms,
  OtherSizeWords,
  NotrackSegment,
  GeneralIndex,
  SwappedOperands,
  RegisterExchange,
  StackAliases,
  AadAamBase,
  ReservedNops,
  PrefixOrders,
  RepeatAfterOperandSize,
  DirectMoves,
  EvexDisplacements,
  BarePtr,
};
inline constexpr std::size_t kCapstoneQuirkCount =
    static_cast<std::size_t>(CapstoneQuirk::BarePtr) + 1;

// What the quirk is, as Capstone 4 prints it.
std::string_view QuirkName(CapstoneQuirk quirk);

// ---- The instructions a quirk concerns, asked by more than one stage.

// What Capstone 4's text of an instruction it does not know keeps of it.
enum class Kept : std::uint8_t { All, Memory, Nothing };

// An instruction Capstone 4 does not know and prints as another (bndmk
// bnd1, [ebp] as nop dword ptr [ebp]).
struct Misprint {
  ZydisMnemonic meant;
  ZydisMnemonic printed;
  Kept kept;
};

// The misprint of `meant`, or nullptr.
const Misprint* MisprintOf(ZydisMnemonic meant);

// A line of such an instruction is never Capstone's text.
inline bool PrintedAsAnother(ZydisMnemonic mnemonic) {
  return MisprintOf(mnemonic) != nullptr;
}

// xchg eax, eax and xchg ax, ax: 90 and 66 90, which Capstone prints as nop.
bool IsAccumulatorExchange(const Instruction& in);

// vpmovm2b, vpmovm2w, vpmovm2d and vpmovm2q are printed with the numbers of
// their two registers swapped (vpmovm2q zmm5, k6 for the bytes of
// vpmovm2q zmm6, k5).
bool PrintsRegisterNumbersSwapped(ZydisMnemonic mnemonic);

// Each register takes the other's number and keeps its class.
void SwapRegisterNumbers(ZydisRegister& a, ZydisRegister& b);

} // namespace bytesetasm::assembler
