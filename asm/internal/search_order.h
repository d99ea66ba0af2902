// The order of the encoder's search (encoder.h), in one place: the tables
// below are what EncodeInstruction runs, row by row, and each row says why
// it stands where it does.
//
// The search has two levels, strategy x fix. A strategy makes candidates (a
// request for the library, or bytes written by hand); every candidate goes
// through the fixes in their order until the sink takes one. Around the
// strategies:
//
//   preparations, once, each able to end the search with its result;
//   then for each pass (kPasses), for each broadcast count where the text
//   writes a broadcast without one (DWORD BCST): the strategies in order,
//   until one gives a result.
//
// A row that answers one of Capstone 4's quirks names it
// (capstone_quirks.h); its function is in encoder_quirks.cpp.
#pragma once

#include "asm/internal/capstone_quirks.h"
#include "asm/internal/encoding_search.h"

#include <optional>
#include <string_view>

namespace bytesetasm::assembler {

struct SearchStep {
  std::string_view name;
  EncodeStrategy run;
  std::optional<CapstoneQuirk> quirk;
};

struct CandidateFixRow {
  std::string_view name;
  CandidateFix apply;
  std::optional<CapstoneQuirk> quirk;
};

// A pass makes the request its strategies start from; false when it has
// nothing to change, and the strategies are not run again for it.
struct SearchPass {
  std::string_view name;
  bool (*prepare)(EncodingSearch& s);
};

// ---- The steps (search_preparations.cpp, branch_widths.cpp,
// search_strategies.cpp, candidate_fixes.cpp, encoder_quirks.cpp).

std::optional<EncodeResult> FixedHandForms(EncodingSearch& s);
std::optional<EncodeResult> LibraryRequest(EncodingSearch& s);
std::optional<EncodeResult> AmbiguousSize(EncodingSearch& s);
std::optional<EncodeResult> PatchesAndChosenEncoding(EncodingSearch& s);

bool RequestAsBuilt(EncodingSearch& s);
bool RefusedPrefixesByHand(EncodingSearch& s);

std::optional<EncodeResult> BranchWidths(EncodingSearch& s);
std::optional<EncodeResult> AccumulatorExchange(EncodingSearch& s);
std::optional<EncodeResult> SwappedOperands(EncodingSearch& s);
std::optional<EncodeResult> LibraryEncoding(EncodingSearch& s);
std::optional<EncodeResult> AadAamWithoutBase(EncodingSearch& s);
std::optional<EncodeResult> ReservedNops(EncodingSearch& s);
std::optional<EncodeResult> RegisterExchange(EncodingSearch& s);
std::optional<EncodeResult> HandEncodings(EncodingSearch& s);
std::optional<EncodeResult> StackAliases(EncodingSearch& s);
std::optional<EncodeResult> StackForms(EncodingSearch& s);
std::optional<EncodeResult> MaskSizeImmediate(EncodingSearch& s);
std::optional<EncodeResult> EvexForm(EncodingSearch& s);
std::optional<EncodeResult> VectorIndex(EncodingSearch& s);
std::optional<EncodeResult> GatherRegisters(EncodingSearch& s);
std::optional<EncodeResult> GatherWithoutIndex(EncodingSearch& s);
std::optional<EncodeResult> RegisterNumbersSwapped(EncodingSearch& s);

FixOutcome HintNopByNumber(EncodingSearch& s, const ByteString& candidate, std::size_t next);
FixOutcome CanonicalNopFix(EncodingSearch& s, const ByteString& candidate, std::size_t next);
FixOutcome ModRmPatchFix(EncodingSearch& s, const ByteString& candidate, std::size_t next);
FixOutcome AsIs(EncodingSearch& s, const ByteString& candidate, std::size_t next);
FixOutcome PrefixOrders(EncodingSearch& s, const ByteString& candidate, std::size_t next);
FixOutcome FullWidthImmediate(EncodingSearch& s, const ByteString& candidate, std::size_t next);
FixOutcome RepeatAfterOperandSize(EncodingSearch& s, const ByteString& candidate, std::size_t next);
FixOutcome ModRmFormOfDirectMove(EncodingSearch& s, const ByteString& candidate, std::size_t next);
FixOutcome FullEvexDisplacement(EncodingSearch& s, const ByteString& candidate, std::size_t next);

// ---- The order.

inline constexpr SearchStep kPreparations[] = {
    // ud2b, ud0, fsetpm are two bytes of their own, and nothing else can
    // encode them: first, and the end of the search for them.
    {"fixed hand forms", FixedHandForms, CapstoneQuirk::Spellings},
    // The request built from the instruction (encoder_request.h); without
    // one (too many operands) nothing is taken.
    {"the library's request", LibraryRequest, std::nullopt},
    // A memory operand without a size word that the library takes at
    // several sizes is an error, before any guess is offered.
    {"ambiguous size", AmbiguousSize, std::nullopt},
    // sal and mov to cs are requested as shl and mov to ds and patched by
    // the fix "ModRM patch"; {vex} and {evex} narrow the request. Before the
    // passes, which all start from this request.
    {"patches and chosen encoding", PatchesAndChosenEncoding, CapstoneQuirk::Spellings},
};

inline constexpr SearchPass kPasses[] = {
    {"the request as built", RequestAsBuilt},
    // Prefixes the library refused (lock with a register destination, rep
    // ret), taken out of the request and written in front by hand: last,
    // since the library's own prefixes are preferred.
    {"prefixes the library refused, by hand", RefusedPrefixesByHand},
};

inline constexpr SearchStep kStrategies[] = {
    // The shortest of the widths 8, 32, 16, then the library's, that
    // reaches: first, and a branch is encoded by this row alone.
    {"branch widths 8/32/16/none", BranchWidths, std::nullopt},
    // 90, before the library's 87 C0, as other assemblers write it.
    {"xchg of the accumulator with itself", AccumulatorExchange,
     CapstoneQuirk::AccumulatorExchangeNop},
    // xchg written either way gets the bytes compilers write: before the
    // library's own order.
    {"swapped operands", SwappedOperands, CapstoneQuirk::SwappedOperands},
    {"the library's encoding", LibraryEncoding, std::nullopt},
    // The hand encodings, for forms the library has no request for: after
    // it, since where it has one it is the common form.
    {"aad and aam without their base", AadAamWithoutBase, CapstoneQuirk::AadAamBase},
    {"reserved nops with registers", ReservedNops, CapstoneQuirk::ReservedNops},
    {"xchg of two registers in the 86/87 form", RegisterExchange, CapstoneQuirk::RegisterExchange},
    // mov to cs and NASM's jmp word 0x10:0x20 (hand_encodings.h).
    {"mov to a segment register, by hand", HandEncodings, std::nullopt},
    {"x87 alias opcodes", StackAliases, CapstoneQuirk::StackAliases},
    // st(0) added or st(1) implied, as Capstone leaves them out.
    {"x87 stack forms", StackForms, CapstoneQuirk::StackForms},
    // The mask k0 of EVEX-only forms, other memory sizes and the
    // immediate's other readings: after the exact request, since these are
    // guesses that only Capstone's text confirms.
    {"mask x size x immediate", MaskSizeImmediate, std::nullopt},
    // The EVEX form of what the library writes with VEX first.
    {"EVEX form", EvexForm, CapstoneQuirk::OtherSizeWords},
    // A vector index that Capstone prints as a general register.
    {"vector index", VectorIndex, CapstoneQuirk::GeneralIndex},
    // Gather registers the manual forbids to coincide, patched in.
    {"gather registers", GatherRegisters, std::nullopt},
    // A gather without index, patched out of an encoding with one.
    {"gather without index", GatherWithoutIndex, std::nullopt},
    // vpmovm2b/w/d/q with the register numbers exchanged: after the
    // manual's meaning, tried by every row above.
    {"registers Capstone prints swapped", RegisterNumbersSwapped,
     CapstoneQuirk::RegisterNumbersSwapped},
};

// Every candidate, from the library or written by hand, in this order; a
// fix that changes it offers the change through the fixes after it.
inline constexpr CandidateFixRow kFixes[] = {
    // NASM's hint_nopN, which Capstone prints as nop or prefetch: right
    // before the canonical nop, which it skips, since that would undo it.
    {"hint nop by its number", HintNopByNumber, CapstoneQuirk::HintNops},
    // 0F 1F /0, as compilers write it, before the library's hint form.
    {"canonical nop", CanonicalNopFix, std::nullopt},
    // The patch of the preparations (sal, mov to cs): only the patched bytes
    // are the instruction, so no later fix sees the unpatched ones.
    {"ModRM patch", ModRmPatchFix, CapstoneQuirk::Spellings},
    // The bytes as they are, before any other form of them.
    {"as is", AsIs, std::nullopt},
    // What Capstone 4 prints the same way, after the bytes as written.
    {"prefix orders", PrefixOrders, CapstoneQuirk::PrefixOrders},
    {"full-width immediate", FullWidthImmediate, std::nullopt},
    {"repeat prefix after the operand size", RepeatAfterOperandSize,
     CapstoneQuirk::RepeatAfterOperandSize},
    // Through the fixes again, from the first.
    {"ModRM form of a direct move", ModRmFormOfDirectMove, CapstoneQuirk::DirectMoves},
    {"32-bit EVEX displacement", FullEvexDisplacement, CapstoneQuirk::EvexDisplacements},
};

} // namespace bytesetasm::assembler
