// The fixes of each candidate (search_order.h) that answer no quirk of
// Capstone's.
#include "asm/internal/hand_encodings.h"
#include "asm/internal/search_order.h"

namespace bytesetasm::assembler {

// A nop with a memory operand in the form compilers and other assemblers
// write (0F 1F /0) before the hint form the library picks.
FixOutcome CanonicalNopFix(EncodingSearch& s, const ByteString& candidate, std::size_t next) {
  ByteString canonical;
  return TakenOrGoOn(s.in.info->zydis == ZYDIS_MNEMONIC_NOP &&
                     CanonicalNop(candidate.View(), canonical) && s.Offer(canonical, next));
}

// sal and mov to cs: only the patched bytes are the written instruction.
FixOutcome ModRmPatchFix(EncodingSearch& s, const ByteString& candidate, std::size_t next) {
  if (s.patch.opcodes.empty()) {
    return FixOutcome::GoOn;
  }
  ByteString patched;
  return PatchModRmReg(candidate.View(), s.patch.opcodes, s.patch.from, s.patch.to, patched) &&
                 s.Offer(patched, next)
             ? FixOutcome::Taken
             : FixOutcome::Stop;
}

FixOutcome AsIs(EncodingSearch& s, const ByteString& candidate, std::size_t /*next*/) {
  return TakenOrGoOn(s.sink.Offer(candidate.View()));
}

// The 8-bit immediate at full width (68, 69, 81), which Capstone prints the
// same.
FixOutcome FullWidthImmediate(EncodingSearch& s, const ByteString& encoded, std::size_t /*next*/) {
  ByteString wide;
  return TakenOrGoOn(WidenImmediate(encoded.View(), wide) && s.sink.Offer(wide.View()));
}

} // namespace bytesetasm::assembler
