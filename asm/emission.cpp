#include "asm/internal/emission.h"

#include "asm/internal/relative_branch.h"

#include <algorithm>

namespace bytesetasm::assembler {

namespace {

// The original bytes with the displacement for the new address and target,
// kept when they list as the branch to that target.
bool Patch(const Layout& layout, Verifier& verifier, Branch& branch, std::uint64_t address,
           std::uint64_t target) {
  if (branch.displacementSize == 0) {
    return false;
  }
  const std::span<const std::uint8_t> original = layout.original->BytesOf(branch.original);
  ByteString patched;
  std::copy(original.begin(), original.end(), patched.bytes.begin());
  patched.size = original.size();
  WriteDisplacement(std::span(patched.bytes).first(patched.size), branch.displacementSize, address,
                    target);
  std::uint64_t listed = 0;
  if (!verifier.ReadsTarget(patched.View(), Wrapped(address), listed) || listed != target) {
    return false;
  }
  branch.bytes = patched;
  branch.haveBytes = true;
  branch.bytesAddress = address;
  branch.bytesTarget = target;
  return true;
}

} // namespace

BranchBytes MakeBranchBytes(Layout& layout, LineEncoder& encoder, Verifier& verifier,
                            Branch& branch) {
  const std::size_t i = branch.line;
  const std::uint64_t address = layout.addresses[i];
  const std::uint64_t target = layout.TargetOf(branch);
  if (branch.haveBytes && branch.bytesAddress == address && branch.bytesTarget == target) {
    return BranchBytes::Made;
  }
  if (branch.form == Form::Original) {
    // Patched bytes that list as something else: the branch grows.
    return Patch(layout, verifier, branch, address, target) ? BranchBytes::Made
                                                            : BranchBytes::OutOfReach;
  }
  const ParsedLine& line = layout.statements.Parse(i);
  if (!line.parsed) {
    layout.Fail(i, line.failure);
    return BranchBytes::Failed;
  }
  LineFailure failure;
  ByteString encoded;
  if (!encoder.EncodeBranch(line, branch.form == Form::Near ? 32 : 8, address, target,
                            CheckAgainstOf(branch), encoded, failure)) {
    if (failure.reason == AssemblyErrorReason::TargetOutOfReach && branch.form == Form::Short) {
      return BranchBytes::OutOfReach;
    }
    layout.Fail(i, failure);
    return BranchBytes::Failed;
  }
  branch.bytes = encoded;
  branch.haveBytes = true;
  branch.bytesAddress = address;
  branch.bytesTarget = target;
  if (branch.size != encoded.size) {
    layout.SetSize(branch, encoded.size);
  }
  return BranchBytes::Made;
}

bool EncodeLabelUser(Layout& layout, LineEncoder& encoder, LabelUser& user) {
  const std::size_t i = user.line;
  const ParsedLine& line = layout.statements.Parse(i);
  // Works on a copy, so a repeated call adds the label address to the written value again, not to
  // an earlier sum.
  Instruction in = line.instruction();
  for (std::size_t k = 0; k < in.operandCount; ++k) {
    Operand& op = in.operands[k];
    if (!op.label.name.empty()) {
      const std::uint64_t address = layout.LabelAddress(layout.labels.find(op.label.name)->second);
      // A value of 4 and a label at 0x2000 give 0x2004; the unsigned sum wraps without signed
      // overflow.
      op.value = static_cast<std::int64_t>(static_cast<std::uint64_t>(op.value) + address);
    }
  }
  LineFailure failure;
  if (!encoder.Encode(in, line, Wrapped(layout.addresses[i]), user.bytes, failure)) {
    return layout.Fail(i, failure);
  }
  layout.SetSize(i, user.bytes.size);
  return true;
}

// Neighbouring lines whose bytes lie one after the other (in the pool, or in
// the original) are copied in one go.
void WriteBytes(const Layout& layout, std::vector<std::uint8_t>& out) {
  const std::size_t start = out.size();
  // The copies below are unchecked, so the sizes of the non-empty lines must add up to exactly
  // this address difference.
  out.resize(start + (layout.addresses.back() - layout.addresses.front()));
  std::uint8_t* to = out.data() + start;
  const std::uint8_t* run = nullptr;
  std::size_t runSize = 0;
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    if (layout.items[i].kind == LineKind::Empty) {
      continue;
    }
    const std::span<const std::uint8_t> bytes = layout.BytesOfLine(i);
    if (run != nullptr && bytes.data() == run + runSize) {
      runSize += bytes.size();
      continue;
    }
    // On the first pass runSize is 0 and nothing is copied.
    to = std::copy_n(run, runSize, to);
    run = bytes.data();
    runSize = bytes.size();
  }
  // The loop copies a run only when the next one starts, so the last is still pending here.
  std::copy_n(run, runSize, to);
}

} // namespace bytesetasm::assembler
