#include "asm/internal/number_readings.h"

#include "asm/internal/relative_branch.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace bytesetasm::assembler {

namespace {

// The number lies in the layout's code, its end included.
bool InCode(const Layout& layout, std::uint64_t number) {
  const std::uint64_t offset = Wrapped(number - layout.start);
  return offset <= layout.addresses[layout.count] - layout.start;
}

} // namespace

std::uint32_t RetargetedBranch(const Layout& layout, const Branch& branch) {
  const std::uint32_t replaced = layout.original->ReplacedBy(branch.line);
  const bool retarget =
      branch.original == kNoLine && replaced != OriginalCode::kNone &&
      layout.original->Instruction(replaced).relativeBranch &&
      SameBranchInstruction(layout.BytesOfLine(branch.line), layout.original->BytesOf(replaced));
  return retarget ? replaced : OriginalCode::kNone;
}

RetargetGrowth::RetargetGrowth(const Layout& layout) {
  std::uint64_t grown = 0;
  for (const Branch& branch : layout.branches) {
    const std::uint32_t replaced = RetargetedBranch(layout, branch);
    if (branch.targetLine == kNoLine || replaced == OriginalCode::kNone) {
      continue;
    }
    grown = Wrapped(grown + branch.size - layout.original->Instruction(replaced).size);
    FAfter.push_back({branch.line, grown});
  }
}

std::uint64_t RetargetGrowth::Before(std::uint32_t line) const {
  const auto after = std::lower_bound(FAfter.begin(), FAfter.end(), line,
                                      [](const std::pair<std::uint32_t, std::uint64_t>& at,
                                         std::uint32_t l) { return at.first < l; });
  return after == FAfter.begin() ? 0 : std::prev(after)->second;
}

KeptTargets KeptBranchTargets(const Layout& layout, const RetargetGrowth& growth) {
  const OriginalCode& original = *layout.original;
  // Where the targets of the original's branches whose lines are lost now
  // stand, and those branches: a kept branch of the same instruction whose
  // number is one of these may be such a line, its number put right, that
  // happens to have another kept line's text.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> lostTargets;
  for (std::uint32_t i = 0; i < original.InstructionCount(); ++i) {
    const LineFate fate = original.FateOf(i);
    if (original.Instruction(i).relativeBranch && fate != LineFate::Kept &&
        fate != LineFate::Moved) {
      const TargetBinding target = original.Resolve(original.Instruction(i).target);
      if (target.kind == TargetKind::Line && target.line < layout.count) {
        lostTargets.emplace_back(layout.LabelAddress(target.line), i);
      }
    }
  }
  std::sort(lostTargets.begin(), lostTargets.end());
  const auto mayBeLost = [&](const Branch& branch) {
    const std::uint64_t number = Wrapped(branch.written);
    for (auto at = std::lower_bound(lostTargets.begin(), lostTargets.end(),
                                    std::make_pair(number, std::uint32_t{0}));
         at != lostTargets.end() && at->first == number; ++at) {
      if (SameBranchInstruction(original.BytesOf(at->second), original.BytesOf(branch.original))) {
        return true;
      }
    }
    return false;
  };
  KeptTargets targets = KeptTargets::Stayed;
  // A branch line kept out of order proves nothing either: its text, number
  // included, may be another line's of the original by chance.
  for (const Branch& branch : layout.branches) {
    if (!branch.numeric || branch.original == kNoLine || branch.targetLine == kNoLine ||
        original.FateOf(branch.original) != LineFate::Kept || mayBeLost(branch)) {
      continue;
    }
    const std::uint64_t moved = Wrapped(layout.TargetOf(branch) - Wrapped(branch.written));
    if (moved != 0 && moved != growth.Before(branch.targetLine)) {
      return KeptTargets::Moved;
    }
    targets = moved != 0 ? KeptTargets::Grown : targets;
  }
  return targets;
}

std::vector<OtherReading> ReadOtherwise(const Layout& layout) {
  std::vector<OtherReading> others;
  if (!NumbersStartLines(layout)) {
    return others;
  }
  for (const Branch& branch : layout.branches) {
    if (!branch.numeric || branch.targetLine == kNoLine) {
      continue;
    }
    const std::optional<std::size_t> other = LineStartingAt(layout, Wrapped(branch.written));
    if (other && (*other != branch.targetLine || branch.target != 0)) {
      others.push_back({branch.line, static_cast<std::uint32_t>(*other), branch.written});
    }
  }
  return others;
}

namespace {

// A branch of the user's own line whose number, outside the original (an
// original instruction's address is always read as that), lies in the new
// code or past its end by less than the code's length (laid out alone, with
// other lengths, the code may reach it).
bool WrittenNearCode(const Layout& layout, const Branch& branch) {
  const std::uint64_t offset = Wrapped(Wrapped(branch.written) - layout.start);
  const std::uint64_t size = layout.addresses[layout.count] - layout.start;
  return branch.numeric && branch.original == kNoLine && branch.targetLine == kNoLine &&
         offset < 2 * size;
}

// The line other lengths, as likely as those chosen, start at `number`, if
// another than `line` (length_choice.h).
std::optional<std::size_t> OtherLengthsLine(const Layout& alone, std::uint64_t number,
                                            std::size_t line) {
  const UndecidedTarget* undecided = alone.UndecidedAt(number);
  if (undecided == nullptr) {
    return std::nullopt;
  }
  for (const std::uint32_t other : {undecided->oneLine, undecided->otherLine}) {
    if (other != kNoLine && other != line) {
      return other;
    }
  }
  return std::nullopt;
}

} // namespace

bool WrittenNumberNearCode(const Layout& layout) {
  return std::any_of(layout.branches.begin(), layout.branches.end(),
                     [&](const Branch& branch) { return WrittenNearCode(layout, branch); });
}

std::vector<AloneReading> ReadAlone(const Layout& withOriginal, const Layout& alone,
                                    AloneText text) {
  std::vector<AloneReading> others;
  if (!NumbersStartLines(alone)) {
    return others;
  }
  for (const Branch& branch : withOriginal.branches) {
    const bool kept = branch.original != kNoLine;
    const bool moved = kept && withOriginal.original->FateOf(branch.original) == LineFate::Moved;
    if (!branch.numeric || (kept && text == AloneText::Edited) ||
        (kept && !moved && text == AloneText::Scattered)) {
      continue;
    }
    const std::uint64_t number = Wrapped(branch.written);
    const std::optional<std::size_t> own = LineStartingAt(alone, number);
    if (!own) {
      // Past the end laid out alone, where other lengths would put another
      // line than the original binds the number to, and the new code starts
      // none there (or, in a text that may be the listing of other bytes, for
      // a number the original does not bind, another line than those
      // lengths); or else, while the original binds it to a line.
      const std::size_t boundLine =
          branch.targetLine != kNoLine && branch.target == 0 ? branch.targetLine : kNoLine;
      const std::optional<std::size_t> reached = LineStartingAt(withOriginal, number);
      if (const std::optional<std::size_t> other = OtherLengthsLine(alone, number, boundLine);
          other && (!reached || (text == AloneText::MayBeOtherBytes && boundLine == kNoLine &&
                                 reached != other))) {
        others.push_back({{branch.line, static_cast<std::uint32_t>(*other), branch.written},
                          branch.targetLine != kNoLine,
                          true});
      } else if (!other && branch.targetLine != kNoLine) {
        others.push_back({{branch.line, kNoLine, branch.written}, true});
      }
      continue;
    }
    const bool bound = branch.targetLine != kNoLine;
    const std::optional<std::size_t> reached =
        bound ? (branch.target == 0 ? std::optional<std::size_t>(branch.targetLine) : std::nullopt)
              : LineStartingAt(withOriginal, number);
    if (reached != own) {
      others.push_back({{branch.line, static_cast<std::uint32_t>(*own), branch.written}, bound});
    } else if (const std::optional<std::size_t> other = OtherLengthsLine(alone, number, *own)) {
      // The same line, but other lengths as likely start another there:
      // the text laid out alone does not say.
      others.push_back(
          {{branch.line, static_cast<std::uint32_t>(*other), branch.written}, bound, true});
    }
  }
  return others;
}

bool BoundNumberPastEnd(const Layout& layout) {
  const std::uint64_t size = layout.addresses[layout.count] - layout.start;
  return std::any_of(layout.branches.begin(), layout.branches.end(), [&](const Branch& branch) {
    return branch.numeric && branch.targetLine != kNoLine &&
           Wrapped(Wrapped(branch.written) - layout.start) >= size &&
           layout.TargetOf(branch) != Wrapped(branch.written);
  });
}

std::optional<std::size_t> LineStartingAt(const Layout& layout, std::uint64_t address) {
  const std::optional<Layout::Place> place = layout.PlaceOf(address);
  return place && place->offset == 0 ? std::optional<std::size_t>(place->line) : std::nullopt;
}

bool NumbersStartLines(const Layout& layout) {
  const std::uint64_t end = Wrapped(layout.addresses[layout.count]);
  return std::none_of(layout.branches.begin(), layout.branches.end(), [&](const Branch& branch) {
    const std::uint64_t number = Wrapped(branch.written);
    if (!branch.numeric || !InCode(layout, number) || number == end) {
      return false;
    }
    // A kept line's number outside the original (a call to the function
    // after it, now inside longer code) is the original's own: it says
    // nothing of whose listing the text is.
    if (layout.original != nullptr && branch.original != kNoLine &&
        branch.bound == TargetKind::Absolute) {
      return false;
    }
    const std::optional<Layout::Place> place = layout.PlaceOf(number);
    return place && !layout.AtInstruction(*place);
  });
}

} // namespace bytesetasm::assembler
