#include "asm/internal/layout_warnings.h"

#include "asm/internal/hand_encodings.h"
#include "asm/internal/relative_branch.h"

#include <algorithm>
#include <string>

namespace bytesetasm::assembler {

namespace {

// The line whose instruction `target` is inside (not at its start, nor
// just past its lock prefix).
std::optional<std::size_t> LineInside(const Layout& layout, std::uint64_t target) {
  const std::optional<Layout::Place> place = layout.PlaceOf(target);
  return place && !layout.AtInstruction(*place) ? std::optional<std::size_t>(place->line)
                                                : std::nullopt;
}

bool SameBytes(const Layout& layout, std::size_t line, std::span<const std::uint8_t> bytes) {
  const std::span<const std::uint8_t> own = layout.BytesOfLine(line);
  // Both ends are given, so a difference in length also counts as a difference.
  return std::equal(own.begin(), own.end(), bytes.begin(), bytes.end());
}

bool HasOriginalBytes(const Layout& layout, std::size_t line) {
  const std::uint32_t kept = layout.original->KeptBy(line);
  return kept != OriginalCode::kNone && SameBytes(layout, line, layout.original->BytesOf(kept));
}

// A branch whose target other lengths, as likely, put at another line's
// start than the lengths chosen.
std::optional<AssemblyWarning> UndecidedWarning(const Layout& layout, const Branch& branch,
                                                AssemblyWarning warning) {
  const std::uint64_t target = layout.TargetOf(branch);
  const UndecidedTarget* undecided = layout.UndecidedAt(target);
  if (undecided == nullptr) {
    return std::nullopt;
  }
  warning.target = target;
  const std::optional<Layout::Place> place = layout.PlaceOf(target);
  if (!place) {
    // Past the end of the code as laid out (before it, no lengths reach).
    warning.kind = AssemblyWarningKind::TargetLengthsUndecidedPastEnd;
    warning.targetLine = 0;
    warning.otherLine = static_cast<int>(undecided->oneLine) + 1;
    return warning;
  }
  const std::uint32_t other =
      undecided->oneLine != place->line ? undecided->oneLine : undecided->otherLine;
  if (other == kNoLine || other == place->line) {
    return std::nullopt;
  }
  warning.kind = AssemblyWarningKind::TargetLengthsUndecided;
  warning.targetLine = static_cast<int>(place->line) + 1;
  warning.otherLine = static_cast<int>(other) + 1;
  return warning;
}

// What a branch to a written number went to, when that was a choice.
std::optional<AssemblyWarning> BranchWarning(const Layout& layout, const Branch& branch) {
  AssemblyWarning warning;
  warning.line = static_cast<int>(branch.line) + 1;
  warning.target = branch.written;
  warning.targetLine = static_cast<int>(branch.targetLine) + 1;
  switch (branch.bound) {
  case TargetKind::Absolute:
    // With an original, a number outside it names code elsewhere, wherever
    // the new code now reaches: nothing was chosen.
    if (layout.original != nullptr) {
      break;
    }
    if (const std::optional<std::size_t> line = LineInside(layout, layout.TargetOf(branch))) {
      warning.target = layout.TargetOf(branch);
      warning.targetLine = static_cast<int>(*line) + 1;
      return warning;
    }
    return UndecidedWarning(layout, branch, warning);
  case TargetKind::Line:
    warning.otherLine = static_cast<int>(layout.original->CopyOf(branch.targetLine)) + 1;
    if (branch.boundMoved) {
      warning.kind = AssemblyWarningKind::TargetMoved;
      warning.otherLine = 0;
      return warning;
    }
    if (warning.otherLine != 0) {
      warning.kind = AssemblyWarningKind::TargetHasCopy;
      return warning;
    }
    break;
  case TargetKind::Rewritten:
    if (branch.boundGuessed) {
      warning.kind = AssemblyWarningKind::TargetRewritten;
      return warning;
    }
    break;
  case TargetKind::Inside:
    if (branch.boundMoved) {
      warning.kind = AssemblyWarningKind::TargetMoved;
      return warning;
    }
    if (!HasOriginalBytes(layout, branch.targetLine)) {
      warning.kind = AssemblyWarningKind::TargetInsideChanged;
      return warning;
    }
    break;
  case TargetKind::Deleted:
  case TargetKind::InsideLost:
  case TargetKind::InsideUnreached:
    break;
  }
  return std::nullopt;
}

// A branch to a number outside the code (before it or past its end): its
// displacement holds only where the code starts at the layout's address.
std::optional<AssemblyWarning> OutsideWarning(const Layout& layout, const Branch& branch) {
  const std::uint64_t target = layout.TargetOf(branch);
  // In the code or at its end (numbers wrap at 2^32, the addresses go on).
  if (branch.bound != TargetKind::Absolute || layout.PlaceOf(target) ||
      target == Wrapped(layout.addresses[layout.count])) {
    return std::nullopt;
  }
  AssemblyWarning warning;
  warning.line = static_cast<int>(branch.line) + 1;
  warning.target = target;
  warning.start = layout.start;
  // The opcode written, past its prefixes, says which register form stands
  // for the branch: call and jmp have one, a conditional branch jumps over
  // the register jump on the opposite condition.
  const std::span<const std::uint8_t> bytes = layout.BytesOfLine(branch.line);
  const std::size_t prefixes = LegacyPrefixCount(bytes);
  const std::uint8_t first = prefixes < bytes.size() ? bytes[prefixes] : 0;
  if (first == 0xE8) {
    warning.kind = AssemblyWarningKind::TargetOutsideCode;
    warning.text = "call";
  } else if (first == 0xE9 || first == 0xEB) {
    warning.kind = AssemblyWarningKind::TargetOutsideCode;
    warning.text = "jmp";
  } else {
    warning.kind = AssemblyWarningKind::ConditionalTargetOutsideCode;
  }
  return warning;
}

// A line with the text of an original instruction that lost its line, with
// other bytes. (A new line next to a kept one of its text warns nothing by
// itself: either way the two lines hold the same bytes in one order or the
// other, and a branch to them is told apart, TargetHasCopy.)
void AddCopyWarnings(const Layout& layout, std::size_t i, std::vector<AssemblyWarning>& warnings) {
  const OriginalCode& original = *layout.original;
  const std::uint32_t other = original.LostWithTextOf(i);
  // A branch's bytes depend on where it stands: only other lines tell.
  if (other != OriginalCode::kNone && layout.items[i].kind != LineKind::Branch &&
      !SameBytes(layout, i, original.BytesOf(other))) {
    AssemblyWarning warning;
    warning.line = static_cast<int>(i) + 1;
    warning.kind = AssemblyWarningKind::SameTextOtherBytes;
    warning.target = original.AddressOf(other);
    warnings.push_back(std::move(warning));
  }
}

} // namespace

std::vector<AssemblyWarning> Warnings(const Layout& layout, bool placed) {
  std::vector<AssemblyWarning> warnings = layout.warnings;
  for (const Branch& branch : layout.branches) {
    if (!branch.numeric) {
      continue;
    }
    if (std::optional<AssemblyWarning> warning = BranchWarning(layout, branch)) {
      warnings.push_back(std::move(*warning));
    }
    if (placed || layout.original != nullptr) {
      continue;
    }
    if (std::optional<AssemblyWarning> warning = OutsideWarning(layout, branch)) {
      warnings.push_back(std::move(*warning));
    }
  }
  if (layout.original != nullptr) {
    for (std::size_t i = 0; i < layout.count; ++i) {
      AddCopyWarnings(layout, i, warnings);
    }
  }
  std::stable_sort(
      warnings.begin(), warnings.end(),
      [](const AssemblyWarning& a, const AssemblyWarning& b) { return a.line < b.line; });
  return warnings;
}

} // namespace bytesetasm::assembler
