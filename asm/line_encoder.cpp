/*
 * Turns one parsed line into machine code by trying candidate encodings and letting a verifier
 * judge each one. Encode first hands the line to the verifier, then passes EncodeInstruction a
 * sink that checks every offered candidate and remembers the best. Only when nothing was kept does
 * the encoder's result decide which failure is reported. EncodeBranch fills in the target and
 * width on a copy of the instruction, then takes the same path.
 */
#include "asm/internal/line_encoder.h"

#include "asm/internal/candidate_sink.h"
#include "asm/internal/encoder.h"
#include "asm/internal/relative_branch.h"

#include <algorithm>

namespace bytesetasm::assembler {

namespace {

class CheckingSink final : public CandidateSink {
public:
  CheckingSink(Verifier& verifier, std::uint64_t address)
      : FVerifier(verifier), FAddress(address) {}

  bool Offer(std::span<const std::uint8_t> bytes) override {
    const Match match = FVerifier.Check(bytes, FAddress);
    if (match == Match::SameText) {
      Keep(bytes, FSameText);
      return true;
    }
    // Only the first such candidate is kept as the fallback; false is returned so that a later one
    // can still match the text.
    if (match == Match::SameInstruction && FSameInstruction.size == 0) {
      Keep(bytes, FSameInstruction);
    }
    return false;
  }

  // The encoding to use, empty when none fits.
  const ByteString& Best() const { return FSameText.size != 0 ? FSameText : FSameInstruction; }

private:
  static void Keep(std::span<const std::uint8_t> bytes, ByteString& into) {
    into.size = std::min(bytes.size(), into.bytes.size());
    std::copy_n(bytes.begin(), into.size, into.bytes.begin());
  }

  Verifier& FVerifier;
  std::uint64_t FAddress;
  ByteString FSameText;
  ByteString FSameInstruction;
};

} // namespace

bool LineEncoder::Encode(const Instruction& in, const ParsedLine& line, std::uint64_t address,
                         ByteString& out, LineFailure& failure, CheckAgainst against) {
  FVerifier.Begin(line, in, against);
  // A wait written in front (wait fadd st1) comes before the instruction,
  // which stands one byte further on.
  const std::uint64_t at = in.waitFirst ? address + 1 : address;
  CheckingSink sink(FVerifier, at);
  const EncodeResult result = EncodeInstruction(in, at, sink);
  out = sink.Best();
  if (out.size != 0 && in.waitFirst) {
    if (out.size == out.bytes.size()) {
      failure = {in.offset, AssemblyErrorReason::NoEncoding, {}};
      return false;
    }
    // Source and destination overlap, so the copy runs from the end: D8 C1 becomes 9B D8 C1 and
    // the size goes from 2 to 3. A full buffer was refused above, as the shift needs one spare
    // byte.
    std::copy_backward(out.bytes.begin(), out.bytes.begin() + out.size,
                       out.bytes.begin() + out.size + 1);
    out.bytes[0] = 0x9B;
    ++out.size;
  }
  if (out.size != 0) {
    return true;
  }
  if (result == EncodeResult::OutOfReach) {
    failure = {in.operands[0].offset, AssemblyErrorReason::TargetOutOfReach, {}};
  } else if (result == EncodeResult::AmbiguousSize) {
    const auto memory =
        std::find_if(in.operands.begin(), in.operands.begin() + in.operandCount,
                     [](const Operand& op) { return op.kind == OperandKind::Memory; });
    failure = {memory->offset, AssemblyErrorReason::AmbiguousMemorySize, {}};
  } else {
    failure = {in.offset, AssemblyErrorReason::NoEncoding, {}};
  }
  return false;
}

bool LineEncoder::EncodeBranch(const ParsedLine& line, std::uint8_t width, std::uint64_t address,
                               std::uint64_t target, CheckAgainst against, ByteString& out,
                               LineFailure& failure) {
  Instruction in = line.instruction();
  Operand& op = in.operands[0];
  // A written number past 32 bits stays, to be refused as written.
  op.value =
      static_cast<std::int64_t>(against == CheckAgainst::Instruction ? Wrapped(target) : target);
  // A width already set on the operand wins over the caller's.
  if (op.branchWidth == 0) {
    op.branchWidth = width;
  }
  // The address is wrapped in both modes, unlike the target.
  return Encode(in, line, Wrapped(address), out, failure, against);
}

} // namespace bytesetasm::assembler
