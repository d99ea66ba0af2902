#include "asm/internal/relaxation.h"

#include "asm/internal/emission.h"
#include "asm/internal/length_choice.h"
#include "asm/internal/relative_branch.h"

#include <algorithm>

namespace bytesetasm::assembler {

namespace {

// How often a kept branch is put back to its original form.
constexpr std::uint8_t kMostRestores = 3;

class Relaxation {
public:
  Relaxation(Layout& layout, LineEncoder& encoder, Verifier& verifier)
      : FLayout(layout), FEncoder(encoder), FVerifier(verifier) {}

  // Without labels the lengths are chosen first and settled once; lines
  // that name labels get their lengths from the first settling.
  bool Run() {
    if (!ResolveLabels()) {
      return false;
    }
    const bool labels = !FLayout.labelUsers.empty() ||
                        std::any_of(FLayout.branches.begin(), FLayout.branches.end(),
                                    [](const Branch& branch) { return !branch.label.empty(); });
    if (labels && !Settle()) {
      return false;
    }
    if (!((!ChooseLengths(FLayout) && labels) || Settle())) {
      return false;
    }
    // A kept branch grown while the code before it was shorter (lines of the
    // user's own start at their shortest) may reach in its original form
    // once the code settled: it takes that back, and the layout settles
    // again (a few times at most: others put back with it may move it out
    // of reach once more).
    while (RestoreOriginalForms()) {
      if (!Settle()) {
        return false;
      }
    }
    return true;
  }

private:
  // ---- labels: every name used must be defined, on a line laid out

  bool ResolveLabels() {
    for (std::size_t i = 0; i < FLayout.count; ++i) {
      const LineItem& item = FLayout.items[i];
      if (item.kind == LineKind::Branch && !FLayout.branches[item.at].label.empty()) {
        Branch& branch = FLayout.branches[item.at];
        if (!FindLabel(i, branch.label, branch.targetLine)) {
          return false;
        }
      } else if (item.kind == LineKind::LabelUser) {
        const Instruction& in = FLayout.statements.Parse(i).instruction();
        for (std::size_t k = 0; k < in.operandCount; ++k) {
          std::uint32_t line = 0;
          if (!in.operands[k].label.name.empty() &&
              !FindLabel(i, in.operands[k].label.name, line)) {
            return false;
          }
        }
      }
    }
    return true;
  }

  bool FindLabel(std::size_t i, std::string_view name, std::uint32_t& line) {
    const auto found = FLayout.labels.find(name);
    if (found == FLayout.labels.end()) {
      // Parsed here just to place the error at the first operand that names the label.
      const Instruction& in = FLayout.statements.Parse(i).instruction();
      std::uint32_t offset = 0;
      for (std::size_t k = 0; k < in.operandCount; ++k) {
        if (in.operands[k].label.name == name) {
          offset = in.operands[k].label.offset;
          break;
        }
      }
      return FLayout.Fail(i, {offset, AssemblyErrorReason::UndefinedLabel, name});
    }
    // A label may stand at index count itself, just past the last line laid out; only a later one
    // is refused.
    if (found->second > FLayout.count) {
      // Its address depends on the line that failed: that is the error.
      FLayout.error = FLayout.readError;
      return false;
    }
    line = found->second;
    return true;
  }

  // ---- settling: grow what does not reach until nothing changes

  bool Settle() {
    // A branch's form only ever advances (original or short, then near:
    // two steps), and a label user changes size at most once each way
    // before it would flip for good; so each pass that changes something
    // moves one of them one step, and more passes than two per item, and a
    // few for the first layout and the last check, mean a layout that
    // flips (LayoutUnstable).
    const std::size_t most = 2 * (FLayout.branches.size() + FLayout.labelUsers.size()) + 4;
    for (std::size_t pass = 0; pass <= most; ++pass) {
      FLayout.ComputeAddresses();
      FLayout.changedLine = kNoLine;
      for (LabelUser& user : FLayout.labelUsers) {
        if (!EncodeLabelUser(FLayout, FEncoder, user)) {
          return false;
        }
      }
      for (Branch& branch : FLayout.branches) {
        if (!Reaches(branch) && !Grow(branch)) {
          return false;
        }
      }
      // A changed size moves the lines after it, so bytes made now would rest on old addresses.
      if (FLayout.changedLine != kNoLine) {
        continue;
      }
      for (Branch& branch : FLayout.branches) {
        if (!MakeBytes(branch)) {
          return false;
        }
      }
      if (FLayout.changedLine == kNoLine) {
        return true;
      }
    }
    // The loop runs out only after a pass that changed something, so changedLine names a real line
    // here.
    return Unstable(FLayout.changedLine);
  }

  bool MakeBytes(Branch& branch) {
    switch (MakeBranchBytes(FLayout, FEncoder, FVerifier, branch)) {
    case BranchBytes::Made:
      return true;
    case BranchBytes::OutOfReach:
      return Grow(branch);
    case BranchBytes::Failed:
      break;
    }
    return false;
  }

  // The error names the first line still changing, at its operand that
  // names a label (or its target).
  bool Unstable(std::size_t i) {
    const ParsedLine& line = FLayout.statements.Parse(i);
    if (!line.parsed) {
      return FLayout.Fail(i, line.failure);
    }
    const Instruction& in = line.instruction();
    std::uint32_t offset = in.operandCount == 0 ? in.offset : in.operands[0].offset;
    for (std::size_t k = 0; k < in.operandCount; ++k) {
      if (!in.operands[k].label.name.empty()) {
        offset = in.operands[k].offset;
        break;
      }
    }
    return FLayout.Fail(i, {offset, AssemblyErrorReason::LayoutUnstable, {}});
  }

  bool Reaches(const Branch& branch) const {
    const std::uint64_t address = FLayout.addresses[branch.line];
    const std::uint64_t target = FLayout.TargetOf(branch);
    const std::uint64_t next = address + branch.size;
    switch (branch.form) {
    case Form::Original:
      // Bytes whose displacement was not found reach only where they were.
      return branch.displacementSize != 0
                 ? DisplacementReaches(branch.displacementSize, target, next)
                 : branch.bytesAddress == address && branch.bytesTarget == target;
    case Form::Short:
      return FitsShort(target, next);
    case Form::Near:
      return true;
    }
    return true;
  }

  // Kept branches grown to the near form whose original form, put back,
  // reaches: each is put back kMostRestores times at most. True when one
  // was.
  bool RestoreOriginalForms() {
    if (FLayout.original == nullptr) {
      return false;
    }
    bool restored = false;
    for (Branch& branch : FLayout.branches) {
      if (branch.original == kNoLine || branch.form != Form::Near ||
          branch.restored >= kMostRestores || branch.displacementSize == 0) {
        continue;
      }
      const std::span<const std::uint8_t> bytes = FLayout.original->BytesOf(branch.original);
      const std::uint64_t address = FLayout.addresses[branch.line];
      const std::uint64_t shrink = branch.size - bytes.size();
      std::uint64_t target = FLayout.TargetOf(branch);
      if (branch.targetLine != kNoLine && branch.targetLine > branch.line) {
        target -= shrink; // it moves back with the lines after the branch
      }
      if (!DisplacementReaches(branch.displacementSize, target, address + bytes.size())) {
        continue;
      }
      ++branch.restored;
      branch.form = Form::Original;
      std::copy(bytes.begin(), bytes.end(), branch.bytes.bytes.begin());
      branch.bytes.size = bytes.size();
      branch.haveBytes = false;
      FLayout.SetSize(branch, bytes.size());
      restored = true;
    }
    return restored;
  }

  // To the near form: the shortest that reaches once the 8-bit one (or the
  // original length) does not. A line kept from the original is parsed here
  // first, and its statement kept for its bytes.
  bool Grow(Branch& branch) {
    const std::size_t i = branch.line;
    FLayout.statements.Parse(i);
    const ParsedLine& line = FLayout.statements.Keep(i);
    if (!line.parsed) {
      return FLayout.Fail(i, line.failure);
    }
    const Instruction& in = line.instruction();
    if (branch.form == Form::Near || !MayGrow(in)) {
      return FLayout.Fail(i, {in.operands[0].offset, AssemblyErrorReason::TargetOutOfReach, {}});
    }
    ByteString sized;
    LineFailure failure;
    const std::uint64_t address = FLayout.addresses[i];
    if (!FEncoder.EncodeBranch(line, 32, address, address, CheckAgainst::Instruction, sized,
                               failure)) {
      return FLayout.Fail(i, failure);
    }
    branch.form = Form::Near;
    branch.haveBytes = false;
    FLayout.SetSize(branch, sized.size);
    FLayout.Changed(i);
    return true;
  }

  Layout& FLayout;
  LineEncoder& FEncoder;
  Verifier& FVerifier;
};

} // namespace

// On false the layout may already hold some grown branches.
bool Relax(Layout& layout, LineEncoder& encoder, Verifier& verifier) {
  return Relaxation(layout, encoder, verifier).Run();
}

} // namespace bytesetasm::assembler
