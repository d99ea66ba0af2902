#include "asm/internal/original_readings.h"

#include "asm/internal/encoding_lengths.h"
#include "asm/internal/laid_out.h"
#include "asm/internal/relative_branch.h"
#include "asm/internal/source_lines.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace bytesetasm::assembler {

namespace {

// A retargeted branch whose target's line moved by just what the
// retargeted branches before it grew or shrank from the original's lengths
// (its own, for a target after it): the number could not have meant the new
// code's address, which only those branches' new lengths decide.
bool ShiftedByRetargetGrowth(const Layout& layout, const RetargetGrowth& growth,
                             const OtherReading& other) {
  const Branch& branch = layout.branches[layout.items[other.line].at];
  if (branch.targetLine == kNoLine || branch.target != 0 ||
      RetargetedBranch(layout, branch) == OriginalCode::kNone) {
    return false;
  }
  const std::uint64_t grown = growth.Before(branch.targetLine);
  return grown != 0 && Wrapped(layout.TargetOf(branch) - Wrapped(other.number)) == grown;
}

// For a line that took the place of an original branch, whose number is
// where that branch's target would now stand had such lines kept the
// original branches' lengths (`asLaidOut`: or where it stands), that
// target's line: the number was written for the new code (the listing of
// patched bytes, or a number put right by hand).
std::optional<std::uint32_t> OldTargetLine(const Layout& layout, const RetargetGrowth& growth,
                                           const OtherReading& other, bool asLaidOut = true) {
  const std::uint32_t replaced =
      RetargetedBranch(layout, layout.branches[layout.items[other.line].at]);
  if (replaced == OriginalCode::kNone) {
    return std::nullopt;
  }
  const TargetBinding old = layout.original->Resolve(layout.original->Instruction(replaced).target);
  if (old.kind != TargetKind::Line) {
    return std::nullopt;
  }
  const std::uint64_t stands = layout.LabelAddress(old.line);
  if ((!asLaidOut || stands != Wrapped(other.number)) &&
      Wrapped(stands - growth.Before(old.line)) != Wrapped(other.number)) {
    return std::nullopt;
  }
  return old.line;
}

// The text's lines of instructions.
std::size_t InstructionLines(const Layout& layout) {
  const auto lines = layout.items.begin() + static_cast<std::ptrdiff_t>(layout.count);
  return static_cast<std::size_t>(std::count_if(
      layout.items.begin(), lines, [](const LineItem& item) { return item.size != 0; }));
}

// The text keeps fewer than half its lines from the original.
bool KeepsLittle(const Layout& layout) {
  return 2 * layout.original->KeptCount() < InstructionLines(layout);
}

// Where the text differs from the original: runs of lines of its own or
// moved (a block of lines inserted or rewritten is one place; a line moved
// differs from the original as much as one rewritten), such lines, and all
// its lines of instructions.
struct Differences {
  std::size_t places = 0;
  std::size_t own = 0;
  std::size_t lines = 0;
};
Differences DifferencesOf(const Layout& layout) {
  Differences differences;
  bool inOwn = false;
  for (std::size_t line = 0; line < layout.count; ++line) {
    if (layout.items[line].size == 0) {
      continue;
    }
    const std::uint32_t kept = layout.original->KeptBy(line);
    const bool isOwn =
        kept == OriginalCode::kNone || layout.original->FateOf(kept) == LineFate::Moved;
    differences.places += isOwn && !inOwn ? 1 : 0;
    differences.own += isOwn ? 1 : 0;
    ++differences.lines;
    inOwn = isOwn;
  }
  return differences;
}

// The text keeps little of the original, or differs from it in many places
// (more than kManyPlaces, with more than kManyOwnLines lines of its own or
// moved, a tenth of its lines): it may as well be the listing of other
// bytes as an edit. A few edits of a long listing are edits.
constexpr std::size_t kManyPlaces = 4;
constexpr std::size_t kManyOwnLines = 5;
bool RewritesMuch(const Layout& layout, const Differences& differences) {
  return 2 * layout.original->KeptCount() < differences.lines ||
         (differences.places > kManyPlaces && differences.own > kManyOwnLines &&
          10 * differences.own > differences.lines);
}

// The text differs from the original here and there (in more than
// kSomePlaces, its own lines a tenth of its lines): worth laying it out
// alone to see whether its kept branches' numbers fit it there.
constexpr std::size_t kSomePlaces = 2;
bool DiffersHereAndThere(const Differences& differences) {
  return differences.places > kSomePlaces && 10 * differences.own > differences.lines;
}

// The lines that took the place of an original branch and whose number is
// where that branch's target now stands, but which the original binds to
// another of its instructions: each may be a number put right by hand, or
// the listing of other bytes, as well as a retarget.
std::vector<OtherReading> FollowingOldTargets(const Layout& layout, const RetargetGrowth& growth) {
  std::vector<OtherReading> others;
  for (const Branch& branch : layout.branches) {
    if (!branch.numeric || branch.original != kNoLine || branch.targetLine == kNoLine) {
      continue;
    }
    const std::optional<std::uint32_t> old =
        OldTargetLine(layout, growth, {branch.line, 0, branch.written});
    if (old && (*old != branch.targetLine || branch.target != 0)) {
      others.push_back({branch.line, *old, branch.written});
    }
  }
  return others;
}

// The line follows its old target as a patch listed again does: to where
// that target, a line kept in order, would now stand had the retargeted
// branches kept their lengths. (Where they grew or shrank, or the target's
// line was moved, the old target may stand at the number by chance.)
bool FollowsOldTargetAsRelisted(const Layout& layout, const RetargetGrowth& growth,
                                const OtherReading& other) {
  const std::optional<std::uint32_t> old = OldTargetLine(layout, growth, other, false);
  if (!old) {
    return false;
  }
  const std::uint32_t kept = layout.original->KeptBy(*old);
  return kept != OriginalCode::kNone && layout.original->FateOf(kept) == LineFate::Kept;
}

// The line is kept from the original in order.
bool KeptInOrder(const Layout& layout, std::uint32_t line) {
  const std::uint32_t kept = layout.original->KeptBy(line);
  return kept != OriginalCode::kNone && layout.original->FateOf(kept) == LineFate::Kept;
}

// Two numbers or more are read otherwise: branches to one number that by
// chance starts another line are one coincidence, however many they are.
bool TwoNumbersOrMore(std::span<const OtherReading> others) {
  return std::any_of(others.begin(), others.end(), [&](const OtherReading& other) {
    return Wrapped(other.number) != Wrapped(others.front().number);
  });
}

// Two lines or more read otherwise refuse the original where the text keeps
// little of it (and two numbers or more are read otherwise, or it keeps
// none: then nothing but the numbers speaks for the original), or where they
// read as a patch's listing: one of them follows
// its old target as a patch listed again does, and every other one is a
// line kept in order (a patch moves every target after it, and its listing
// gives each such branch its target's new address, a line of another kept
// line's text by chance among them; a branch retargeted elsewhere, moved or
// new is an edit). Else the original may as well be the text's, edited,
// and each line is told.
bool RefusesOriginal(const Layout& layout, const RetargetGrowth& growth,
                     std::span<const OtherReading> others) {
  if (others.size() < 2) {
    return false;
  }
  if (KeepsLittle(layout)) {
    return TwoNumbersOrMore(others) || layout.original->KeptCount() == 0;
  }
  bool follows = false;
  for (const OtherReading& other : others) {
    const bool follower = FollowsOldTargetAsRelisted(layout, growth, other);
    if (!follower && !KeptInOrder(layout, other.line)) {
      return false;
    }
    follows = follows || follower;
  }
  return follows;
}

// The readings of `more` whose lines `own` does not read yet, added to it.
void AddReadings(OwnReadings& own, const OwnReadings& more) {
  for (const OtherReading& reading : more.others) {
    if (std::none_of(own.others.begin(), own.others.end(),
                     [&](const OtherReading& other) { return other.line == reading.line; })) {
      own.others.push_back(reading);
    }
  }
  own.refuses = own.refuses || more.refuses;
}

// A text that keeps little of the original or rewrites much of it
// (RewritesMuch) may as well be the listing of other bytes that happens to
// share some lines, whatever its kept branches' targets did and whatever
// lengths its kept lines take alone: laid out alone, where its numbers all
// start lines, each branch whose number starts another line than the
// original binds it to is told (never a refusal).
OwnReadings RewrittenReadings(std::span<const std::string_view> lines, const Layout& layout,
                              const RetargetGrowth& growth) {
  OwnReadings own;
  const LaidOut alone(lines, layout.start, nullptr);
  if (!alone.settled || alone.layout.readError) {
    return own;
  }
  for (const AloneReading& reading : ReadAlone(layout, alone.layout, AloneText::MayBeOtherBytes)) {
    if (!ShiftedByRetargetGrowth(layout, growth, reading.reading)) {
      own.others.push_back(reading.reading);
    }
  }
  return own;
}

// Every line the text keeps from the original has the original's length
// laid out `alone` too: the addresses alone differ from the new code's
// only by the user's own lines.
bool KeepsLengthsAlone(const Layout& layout, const Layout& alone) {
  for (std::size_t line = 0; line < layout.count; ++line) {
    if (layout.original->KeptBy(line) != OriginalCode::kNone &&
        alone.items[line].size != layout.items[line].size) {
      return false;
    }
  }
  return true;
}

// The text laid out alone, without the original: where its numbers all
// start lines, the user's own lines (and, where it differs here and there,
// lines moved) whose number starts another line there than the original
// binds it to. `ownListing`: the new code reads as its own
// listing too, so the original's reading of a bound number is one of its
// own; `kept`: whether kept branches' targets stayed or moved by retargeted
// branches grown (then only a text laid out alone with the kept lines'
// lengths reads as its own listing, and a bound number that other lengths
// alone would read otherwise says nothing the original does not decide).
OwnReadings ReadingsOfAlone(const Layout& layout, const Layout& alone, const RetargetGrowth& growth,
                            KeptTargets kept, bool ownListing) {
  OwnReadings own;
  std::size_t outside = 0; // numbers outside the original
  const AloneText text =
      DiffersHereAndThere(DifferencesOf(layout)) ? AloneText::Scattered : AloneText::Edited;
  for (const AloneReading& reading : ReadAlone(layout, alone, text)) {
    const bool decided = ownListing || (kept == KeptTargets::Grown && reading.undecided);
    if ((reading.bound && decided) || ShiftedByRetargetGrowth(layout, growth, reading.reading)) {
      continue;
    }
    own.others.push_back(reading.reading);
    outside += reading.bound || reading.undecided ? 0 : 1;
  }
  // Each line is told; two numbers outside the original that start other
  // lines laid out alone may refuse it. (An original instruction's address
  // may have been edited in by hand after lines moved, and a line other
  // lengths laid out alone would change is not decided by the text: neither
  // counts against the original.)
  own.refuses = outside >= 2 && RefusesOriginal(layout, growth, own.others);
  return own;
}

OwnReadings AloneReadings(std::span<const std::string_view> lines, const Layout& layout,
                          const RetargetGrowth& growth, KeptTargets kept, bool ownListing) {
  const LaidOut alone(lines, layout.start, nullptr);
  if (!alone.settled || alone.layout.readError ||
      (kept == KeptTargets::Grown && !KeepsLengthsAlone(layout, alone.layout))) {
    return {};
  }
  return ReadingsOfAlone(layout, alone.layout, growth, kept, ownListing);
}

// Laid out alone, where its numbers all start lines, every kept branch's
// number starts the line the original binds it to.
bool KeptNumbersFitAlone(const Layout& layout, const Layout& alone) {
  if (!NumbersStartLines(alone)) {
    return false;
  }
  return std::all_of(layout.branches.begin(), layout.branches.end(), [&](const Branch& branch) {
    return !branch.numeric || branch.original == kNoLine || branch.targetLine == kNoLine ||
           (branch.target == 0 &&
            LineStartingAt(alone, Wrapped(branch.written)) == branch.targetLine);
  });
}

// A kept branch's target moved in the new code, but laid out alone every
// kept branch's number starts the line the original binds it to: the
// motion comes from the original's lengths of kept lines, not from edits
// before the targets (another function's listing that shares lines with
// the original does this), and the text is read as where nothing moved.
OwnReadings MovedOnlyWithOriginalReadings(std::span<const std::string_view> lines,
                                          const Layout& layout, const RetargetGrowth& growth) {
  const LaidOut alone(lines, layout.start, nullptr);
  if (!alone.settled || alone.layout.readError || !KeptNumbersFitAlone(layout, alone.layout)) {
    return {};
  }
  return ReadingsOfAlone(layout, alone.layout, growth, KeptTargets::Stayed, false);
}

// A line of the user's own may be filler (padding, a nop, rep ret:
// encoding_lengths.h), which prints alike at several lengths: the new code
// gives it the encoder's, so whether the new code reads as the text's own
// listing is a matter of chance; laid out alone, its length is chosen for
// the numbers.
bool OwnLinesMayBeFiller(const Layout& layout) {
  for (std::size_t line = 0; line < layout.count; ++line) {
    if (layout.items[line].kind == LineKind::Pool && layout.items[line].instruction &&
        layout.original->KeptBy(line) == OriginalCode::kNone &&
        EncodingLengths::MayBeFiller(CodeOf(layout.statements.Line(line)))) {
      return true;
    }
  }
  return false;
}

// No kept branch's target moved: read as addresses of the new code, where
// its numbers all start lines, or else of the text laid out alone.
OwnReadings StayedReadings(std::span<const std::string_view> lines, const Layout& layout,
                           const RetargetGrowth& growth) {
  OwnReadings own;
  std::vector<OtherReading> otherwise = ReadOtherwise(layout);
  if (!otherwise.empty()) {
    for (const OtherReading& reading : otherwise) {
      if (!ShiftedByRetargetGrowth(layout, growth, reading)) {
        own.others.push_back(reading);
      }
    }
    own.refuses = RefusesOriginal(layout, growth, own.others);
    // Such a text may be the listing of other bytes: laid out alone, with
    // its own lengths for the lines the original does not have, its other
    // numbers may read otherwise too.
    AddReadings(own, AloneReadings(lines, layout, growth, KeptTargets::Stayed, false));
    return own;
  }
  // Kept lines of other lengths than the text was listed with may keep the
  // numbers from starting lines: laid out alone, the text may still read as
  // its own listing. Where the new code is its own listing too, the
  // original's reading is one of its own (not where it names the new
  // code's end or past it).
  const bool ownListing =
      NumbersStartLines(layout) && !BoundNumberPastEnd(layout) && !OwnLinesMayBeFiller(layout);
  if (ownListing && !WrittenNumberNearCode(layout)) {
    return own;
  }
  return AloneReadings(lines, layout, growth, KeptTargets::Stayed, ownListing);
}

} // namespace

OwnReadings OwnListingReadings(std::span<const std::string_view> lines, const Layout& layout) {
  const RetargetGrowth growth(layout);
  const KeptTargets kept = KeptBranchTargets(layout, growth);
  OwnReadings own;
  switch (kept) {
  case KeptTargets::Stayed:
    own = StayedReadings(lines, layout, growth);
    // A text that rewrites much may be the listing of other bytes whose
    // kept lines read otherwise too.
    if (RewritesMuch(layout, DifferencesOf(layout))) {
      AddReadings(own, RewrittenReadings(lines, layout, growth));
    }
    return own;
  case KeptTargets::Moved: {
    // A kept branch whose target moved says that the text is the
    // original's listing, edited, unless it rewrites much, or the motion
    // is the original lengths' alone.
    const Differences differences = DifferencesOf(layout);
    if (RewritesMuch(layout, differences)) {
      own = RewrittenReadings(lines, layout, growth);
    } else if (DiffersHereAndThere(differences)) {
      own = MovedOnlyWithOriginalReadings(lines, layout, growth);
    }
    break;
  }
  case KeptTargets::Grown:
    own = RewritesMuch(layout, DifferencesOf(layout))
              ? RewrittenReadings(lines, layout, growth)
              : AloneReadings(lines, layout, growth, kept, false);
    break;
  }
  // Where the code moved, a retargeted branch whose number is where its old
  // target now stands was written for the new code.
  AddReadings(own, {FollowingOldTargets(layout, growth), false});
  return own;
}

} // namespace bytesetasm::assembler
