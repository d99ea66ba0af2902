#include "asm/internal/layout_items.h"

#include "asm/internal/encoding_lengths.h"
#include "asm/internal/line_bytes_cache.h"
#include "asm/internal/reading_warnings.h"
#include "asm/internal/relative_branch.h"
#include "asm/internal/source_lines.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace bytesetasm::assembler {

namespace {

class LineReader {
public:
  LineReader(Layout& layout, LineEncoder& encoder) : FLayout(layout), FEncoder(encoder) {}

  void Read() {
    std::uint64_t at = FLayout.start;
    for (std::size_t i = 0; i < FLayout.items.size(); ++i) {
      // Lines before the error are still laid out and may name labels defined after it. Without
      // this walk such a label would count as undefined, and that earlier line would report a
      // false error.
      if (FLayout.readError) {
        CollectLabels(i);
        continue;
      }
      const std::uint32_t kept =
          FLayout.original == nullptr ? OriginalCode::kNone : FLayout.original->KeptBy(i);
      if (kept != OriginalCode::kNone) {
        ReadKept(i, kept);
      } else {
        ReadLine(i, at);
      }
      at += FLayout.items[i].size;
    }
  }

private:
  void ReadFailed(std::size_t line, const LineFailure& failure) {
    FLayout.readError = FLayout.statements.Error(line, failure);
    // The layout now ends before the failing line, so later stages work on the lines that were
    // read completely.
    FLayout.count = line;
  }

  void CollectLabels(std::size_t i) { CollectLabels(i, FLayout.statements.Parse(i)); }

  void CollectLabels(std::size_t i, const ParsedLine& line) {
    for (const LabelRef& label : line.Labels()) {
      // The first definition of a name stands; a duplicate found here raises no error, as one is
      // already recorded.
      FLayout.labels.emplace(label.name, static_cast<std::uint32_t>(i));
    }
  }

  void ReadKept(std::size_t i, std::uint32_t kept) {
    const OriginalCode& original = *FLayout.original;
    const OriginalInstruction& instruction = original.Instruction(kept);
    if (!instruction.relativeBranch) {
      FLayout.items[i] = {LineKind::Original, instruction.size, kept};
      return;
    }
    Branch branch;
    branch.line = static_cast<std::uint32_t>(i);
    branch.original = kept;
    branch.form = Form::Original;
    branch.size = instruction.size;
    branch.displacementSize =
        DisplacementSize(original.BytesOf(kept), original.AddressOf(kept), instruction.target);
    const std::span<const std::uint8_t> bytes = original.BytesOf(kept);
    std::copy(bytes.begin(), bytes.end(), branch.bytes.bytes.begin());
    branch.bytes.size = bytes.size();
    branch.haveBytes = true;
    branch.bytesAddress = original.AddressOf(kept);
    branch.bytesTarget = Wrapped(instruction.target);
    // A kept line is the original's listing line: its number is its last
    // word.
    const std::optional<WrittenTarget> written = ListedTargetOf(CodeOf(FLayout.statements.Line(i)));
    if (!Bind(i, written ? written->offset : 0, instruction.target, branch)) {
      return;
    }
    AddBranch(i, branch);
    FMayMove = true; // it may grow
  }

  // A numeric target: bound to the line of the original instruction there,
  // if any, at the same offset into it; false (and the error) when that
  // instruction's line is gone. `offset` is the number's in the line.
  bool Bind(std::size_t i, std::uint32_t offset, std::uint64_t target, Branch& branch) {
    branch.numeric = true;
    branch.written = target;
    branch.numberOffset = offset;
    branch.target = static_cast<std::int64_t>(target);
    if (FLayout.original == nullptr) {
      return true;
    }
    const TargetBinding binding = FLayout.original->Resolve(target);
    if (binding.kind == TargetKind::InsideUnreached) {
      FLayout.unreachedTarget = target;
    }
    branch.bound = binding.kind;
    branch.boundGuessed = binding.guessed;
    branch.boundMoved = binding.moved;
    branch.boundInstruction = binding.instruction;
    switch (binding.kind) {
    case TargetKind::Absolute:
      return true;
    case TargetKind::Line:
    case TargetKind::Rewritten:
    case TargetKind::Inside:
      branch.targetLine = binding.line;
      branch.target = binding.offset;
      return true;
    case TargetKind::Deleted: {
      const std::string detail = AddressText(target);
      ReadFailed(i, {offset, AssemblyErrorReason::DeletedTarget, detail});
      return false;
    }
    case TargetKind::InsideLost: {
      const std::string detail =
          AddressText(target) + " " + AddressText(FLayout.original->AddressOf(binding.instruction));
      ReadFailed(i, {offset, AssemblyErrorReason::TargetInsideLostInstruction, detail});
      return false;
    }
    case TargetKind::InsideUnreached: {
      const std::string detail =
          AddressText(target) + " " + AddressText(FLayout.original->AddressOf(binding.instruction));
      ReadFailed(i, {offset, AssemblyErrorReason::TargetInsideOriginalInstruction, detail});
      return false;
    }
    }
    return true;
  }

  void AddBranch(std::size_t i, const Branch& branch) {
    // The item takes the index the branch is about to get, so it must be set before the push.
    FLayout.items[i] = {LineKind::Branch, branch.size,
                        static_cast<std::uint32_t>(FLayout.branches.size())};
    FLayout.branches.push_back(branch);
  }

  void ReadLine(std::size_t i, std::uint64_t at) {
    const std::string_view code = CodeOf(FLayout.statements.Line(i));
    if (const std::span<const std::uint8_t> known = FCache.Find(code); !known.empty()) {
      AddPool(i, known, true); // only instructions are kept there
      return;
    }
    const ParsedLine& line = FLayout.statements.Parse(i);
    if (!line.parsed) {
      ReadFailed(i, line.failure);
      CollectLabels(i, line); // the labels in front of the fault still count
      return;
    }
    if (!DefineLabels(i, line)) {
      return;
    }
    AddReadingWarnings(i, line.statement, FLayout.warnings);
    if (line.statement.kind == StatementKind::Data) {
      AddPool(i, line.statement.data);
    } else if (line.IsInstruction()) {
      ReadInstruction(i, line, code, at);
    }
  }

  bool DefineLabels(std::size_t i, const ParsedLine& line) {
    for (const LabelRef& label : line.Labels()) {
      // A name already in the table fails here, even if its first definition is on this same line.
      if (!FLayout.labels.emplace(label.name, static_cast<std::uint32_t>(i)).second) {
        ReadFailed(i, {label.offset, AssemblyErrorReason::DuplicateLabel, label.name});
        return false;
      }
    }
    return true;
  }

  void ReadInstruction(std::size_t i, const ParsedLine& line, std::string_view code,
                       std::uint64_t at) {
    const Instruction& in = line.instruction();
    bool warned = false;
    if (std::optional<AssemblyWarning> warning = OperandSizeWarning(i, in)) {
      FLayout.warnings.push_back(std::move(*warning));
      warned = true;
    }
    if (IsRelativeBranch(in)) {
      ReadBranch(i, line, at);
      return;
    }
    if (in.HasLabel()) {
      FLayout.statements.Keep(i);
      FLayout.items[i] = {LineKind::LabelUser, 0,
                          static_cast<std::uint32_t>(FLayout.labelUsers.size())};
      FLayout.labelUsers.push_back({static_cast<std::uint32_t>(i), {}});
      FMayMove = true;
      return;
    }
    ByteString encoded;
    LineFailure failure;
    if (!FEncoder.Encode(in, line, Wrapped(at), encoded, failure)) {
      ReadFailed(i, failure);
      return;
    }
    AddPool(i, encoded.View(), true);
    // A line met again takes these bytes without being parsed: not one that
    // defines labels or warns, which must be read each time.
    if (line.Labels().empty() && !warned && line.statement.readings.empty()) {
      FCache.Keep(code, encoded.View());
    }
  }

  void AddPool(std::size_t i, std::span<const std::uint8_t> bytes, bool instruction = false) {
    // Without the original, the layout may choose another length for the
    // line (length_choice.h).
    FMayMove = FMayMove || (instruction && FLayout.original == nullptr &&
                            EncodingLengths::MayHaveOthers(CodeOf(FLayout.statements.Line(i))));
    FLayout.items[i] = {LineKind::Pool, static_cast<std::uint32_t>(bytes.size()),
                        static_cast<std::uint32_t>(FLayout.pool.size()), instruction};
    FLayout.pool.insert(FLayout.pool.end(), bytes.begin(), bytes.end());
  }

  // A branch of a line that is not kept: encoded here when its target is a
  // fixed address, else sized for its first form.
  void ReadBranch(std::size_t i, const ParsedLine& line, std::uint64_t at) {
    const Instruction& in = line.instruction();
    Branch branch;
    branch.line = static_cast<std::uint32_t>(i);
    const Operand& target = in.operands[0];
    branch.form = target.branchWidth == 32 ? Form::Near : Form::Short;
    if (!target.label.name.empty()) {
      branch.label = target.label.name;
      branch.target = target.value;
    } else if (!Bind(i, TargetNumberOffset(line.text, target),
                     static_cast<std::uint64_t>(target.value), branch)) {
      return;
    }
    const bool fixed = branch.label.empty() && branch.targetLine == kNoLine;
    const std::uint64_t encodeTarget = fixed ? static_cast<std::uint64_t>(branch.target) : at;
    if (fixed && FLayout.original == nullptr && MayGrow(in) && SizedBefore(line, at, branch)) {
      AddBranch(i, branch);
      FLayout.statements.Keep(i);
      FMayMove = true;
      return;
    }
    LineFailure failure;
    // Without the original, a short-only branch out of reach from where the
    // shortest lines put it may reach where the lengths chosen put it
    // (length_choice.h): sized here, placed and checked by relaxation.
    bool unplaced = false;
    if (!FEncoder.EncodeBranch(line, WidthOf(branch.form), at, encodeTarget, CheckAgainstOf(branch),
                               branch.bytes, failure)) {
      if (fixed && FLayout.original == nullptr && branch.form == Form::Short && !MayGrow(in) &&
          failure.reason == AssemblyErrorReason::TargetOutOfReach &&
          FEncoder.EncodeBranch(line, WidthOf(Form::Short), at, at, CheckAgainst::Instruction,
                                branch.bytes, failure)) {
        unplaced = true;
      } else if (branch.form == Form::Near || !MayGrow(in) ||
                 !FEncoder.EncodeBranch(line, WidthOf(Form::Near), at, encodeTarget,
                                        CheckAgainstOf(branch), branch.bytes, failure)) {
        ReadFailed(i, failure);
        return;
      } else {
        branch.form = Form::Near;
      }
    }
    branch.size = static_cast<std::uint8_t>(branch.bytes.size);
    branch.haveBytes = fixed && !unplaced;
    branch.bytesAddress = at;
    branch.bytesTarget = Wrapped(encodeTarget);
    // Without the original, the layout chooses its form where both print
    // the line (length_choice.h).
    if (fixed && FLayout.original == nullptr && MayGrow(in)) {
      FormSizes(line, at, branch);
    }
    const bool chosen = branch.shortSize != 0;
    AddBranch(i, branch);
    // A branch to a fixed address behind lines that all have their final
    // size has its final bytes now; others are encoded again.
    if (!fixed || FMayMove || chosen || unplaced) {
      FLayout.statements.Keep(i);
    }
    FMayMove = FMayMove || !fixed || unplaced || chosen;
  }

  // The sizes of the short and near forms, the same for every line that
  // writes the same words before the target; none for a branch with one
  // form (call).
  void FormSizes(const ParsedLine& line, std::uint64_t at, Branch& branch) {
    const std::string_view words = line.text.substr(0, branch.numberOffset);
    auto known = FFormSizes.find(words);
    if (known == FFormSizes.end()) {
      std::pair<std::uint8_t, std::uint8_t> sizes;
      ByteString shortForm;
      ByteString nearForm;
      LineFailure failure;
      if (FEncoder.EncodeBranch(line, WidthOf(Form::Short), at, at, CheckAgainst::Instruction,
                                shortForm, failure) &&
          FEncoder.EncodeBranch(line, WidthOf(Form::Near), at, at, CheckAgainst::Instruction,
                                nearForm, failure)) {
        sizes = {static_cast<std::uint8_t>(shortForm.size),
                 static_cast<std::uint8_t>(nearForm.size)};
      }
      known = FFormSizes.emplace(words, sizes).first;
    }
    branch.shortSize = known->second.first;
    branch.nearSize = known->second.second;
  }

  // A branch whose form the layout chooses, with the words before its
  // target met before: sized without encoding, since its bytes are made
  // where the lengths chosen put it (length_choice.h).
  bool SizedBefore(const ParsedLine& line, std::uint64_t at, Branch& branch) const {
    const auto known = FFormSizes.find(line.text.substr(0, branch.numberOffset));
    if (known == FFormSizes.end() || known->second.first == 0) {
      return false;
    }
    branch.shortSize = known->second.first;
    branch.nearSize = known->second.second;
    const bool reaches =
        FitsShort(static_cast<std::uint64_t>(branch.target), at + branch.shortSize);
    branch.form = reaches ? Form::Short : Form::Near;
    branch.size = reaches ? branch.shortSize : branch.nearSize;
    return true;
  }

  static std::uint8_t WidthOf(Form form) { return form == Form::Near ? 32 : 8; }

  Layout& FLayout;
  LineEncoder& FEncoder;
  LineBytesCache FCache;
  std::unordered_map<std::string_view, std::pair<std::uint8_t, std::uint8_t>, NameHash,
                     std::equal_to<>>
      FFormSizes;        // by the words before a branch's target
  bool FMayMove = false; // a line read may still change its size
};

} // namespace

// A fresh reader per call, since its cache and its record of movable lines belong to one walk over
// one layout.
void ReadLines(Layout& layout, LineEncoder& encoder) {
  LineReader(layout, encoder).Read();
}

} // namespace bytesetasm::assembler
