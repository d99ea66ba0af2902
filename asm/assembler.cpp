#include "asm/assembler.h"

#include "asm/internal/branch_check.h"
#include "asm/internal/emission.h"
#include "asm/internal/intel_number.h"
#include "asm/internal/layout.h"
#include "asm/internal/layout_items.h"
#include "asm/internal/layout_warnings.h"
#include "asm/internal/line_encoder.h"
#include "asm/internal/number_readings.h"
#include "asm/internal/original_code.h"
#include "asm/internal/relative_branch.h"
#include "asm/internal/relaxation.h"
#include "asm/internal/source_lines.h"
#include "asm/internal/statements.h"
#include "asm/internal/target_rewrites.h"
#include "asm/internal/verifier.h"

#include <algorithm>

namespace bytesetasm::assembler {

namespace {

std::optional<AssemblyError> FitError(const OriginalCode& original) {
  if (original.Fit() == OriginalFit::Belongs) {
    return std::nullopt;
  }
  AssemblyError error;
  error.reason = AssemblyErrorReason::OriginalBranchesOutside;
  error.detail = std::to_string(original.BranchesOutside());
  return error;
}

// The stages from statements to the settled layout, for the text's lines:
// each line parsed once when first needed, read into its layout item, the
// labels resolved and the branches grown until the layout settles, each
// encoding checked against Capstone as it is made.
struct LaidOut {
  LaidOut(std::span<const std::string_view> lines, std::uint64_t address,
          const OriginalCode* original)
      : statements(lines), encoder(verifier), layout(statements, address, original) {
    ReadLines(layout, encoder);
    settled = Relax(layout, encoder, verifier);
  }

  Statements statements;
  Verifier verifier;
  LineEncoder encoder;
  Layout layout;
  bool settled = false; // else layout.error says why
};

// A number the user wrote inside an original instruction that no original
// branch goes into, in a text that reads as the listing of its own bytes
// (laid out alone, every numeric target starts a line, and this one lies in
// the code): the text was listed from other bytes, and that is the error to
// give.
std::optional<AssemblyError> ListedFromOtherBytes(std::span<const std::string_view> lines,
                                                  const Layout& layout) {
  if (!layout.unreachedTarget) {
    return std::nullopt;
  }
  const std::uint64_t target = *layout.unreachedTarget;
  const LaidOut alone(lines, layout.start, nullptr);
  if (!alone.settled || alone.layout.readError || !NumbersStartLines(alone.layout) ||
      !LineStartingAt(alone.layout, target)) {
    return std::nullopt;
  }
  AssemblyError misfit;
  misfit.reason = AssemblyErrorReason::OriginalListedFromOtherBytes;
  misfit.detail = std::to_string(layout.readError->line) + " " + AddressText(target);
  return misfit;
}

// A retargeted branch whose new number stands after it, and whose target's
// line moved by just what the branch itself grew or shrank from the
// original's length: the number could not have meant the new code's
// address, which only the branch's own new length decides.
bool ShiftedByItsOwnGrowth(const Layout& layout, const OtherReading& other) {
  const Branch& branch = layout.branches[layout.items[other.line].at];
  const std::uint32_t replaced = layout.original->ReplacedBy(other.line);
  if (branch.targetLine == kNoLine || branch.target != 0 || replaced == OriginalCode::kNone ||
      !layout.original->Instruction(replaced).relativeBranch) {
    return false;
  }
  const std::uint64_t at = layout.addresses[other.line];
  const std::uint64_t reached = layout.TargetOf(branch);
  // Modulo 2^32: a shorter branch than the original's moves its target back.
  const std::uint64_t grown =
      Wrapped(std::uint64_t{branch.size} - layout.original->Instruction(replaced).size);
  return grown != 0 && Wrapped(reached - at) >= branch.size &&
         Wrapped(reached - Wrapped(other.number)) == grown;
}

// A line that took the place of an original branch, whose number is where
// that branch's target now stands: the number was written for the new code
// (the listing of patched bytes, or a number put right by hand).
bool FollowsOldTarget(const Layout& layout, const OtherReading& other) {
  const std::uint32_t replaced = layout.original->ReplacedBy(other.line);
  if (replaced == OriginalCode::kNone || !layout.original->Instruction(replaced).relativeBranch) {
    return false;
  }
  const TargetBinding old = layout.original->Resolve(layout.original->Instruction(replaced).target);
  return old.kind == TargetKind::Line && layout.LabelAddress(old.line) == Wrapped(other.number);
}

// Nothing in the text reads the original's way only (no kept branch whose
// target moved), and read as addresses of the new code, or of the text laid
// out alone, the numbers of the user's own lines all start lines and name
// other lines than the original binds them to: those lines, where the text
// may be the listing of other bytes (a patched function listed again,
// another function). Empty where the text reads the original's way;
// `refuses` where they say that the original does not belong.
struct OwnReadings {
  std::vector<OtherReading> others;
  bool refuses = false;
};
// The text keeps fewer than half its lines from the original.
bool KeepsLittle(const Layout& layout) {
  const auto lines = layout.items.begin() + static_cast<std::ptrdiff_t>(layout.count);
  const auto instructions = static_cast<std::size_t>(std::count_if(
      layout.items.begin(), lines, [](const LineItem& item) { return item.size != 0; }));
  return 2 * layout.original->KeptCount() < instructions;
}

// The lines that took the place of an original branch and whose number is
// where that branch's target now stands, but which the original binds to
// another of its instructions: each may be a number put right by hand, or
// the listing of other bytes, as well as a retarget.
std::vector<OtherReading> FollowingOldTargets(const Layout& layout) {
  std::vector<OtherReading> others;
  for (const Branch& branch : layout.branches) {
    if (!branch.numeric || branch.original != kNoLine || branch.targetLine == kNoLine) {
      continue;
    }
    const OtherReading reading{branch.line, 0, branch.written};
    if (FollowsOldTarget(layout, reading)) {
      const std::uint32_t replaced = layout.original->ReplacedBy(branch.line);
      const TargetBinding old =
          layout.original->Resolve(layout.original->Instruction(replaced).target);
      if (old.line != branch.targetLine || branch.target != 0) {
        others.push_back({branch.line, old.line, branch.written});
      }
    }
  }
  return others;
}

// Two lines or more read otherwise refuse the original where the text keeps
// little of it, or where one of them follows its old target to where it
// now stands; else the original may as well be the text's, edited (lines
// deleted and branches retargeted), and each line is told.
bool RefusesOriginal(const Layout& layout, std::span<const OtherReading> others) {
  return others.size() >= 2 &&
         (KeepsLittle(layout) ||
          std::any_of(others.begin(), others.end(),
                      [&](const OtherReading& other) { return FollowsOldTarget(layout, other); }));
}

// A kept branch whose target moved says that the text is the original's
// listing, edited; where the text keeps fewer than half its lines from the
// original, it may as well be the listing of other bytes that happens to
// share that line: laid out alone, where its numbers all start lines, each
// branch whose number starts another line than the original binds it to is
// told (never a refusal).
OwnReadings KeptFewReadings(std::span<const std::string_view> lines, const Layout& layout) {
  OwnReadings own;
  if (!KeepsLittle(layout)) {
    return own;
  }
  const LaidOut alone(lines, layout.start, nullptr);
  if (!alone.settled || alone.layout.readError) {
    return own;
  }
  for (const AloneReading& reading : ReadAlone(layout, alone.layout, AloneLines::KeptToo)) {
    if (!ShiftedByItsOwnGrowth(layout, reading.reading)) {
      own.others.push_back(reading.reading);
    }
  }
  return own;
}

OwnReadings OwnListingReadings(std::span<const std::string_view> lines, const Layout& layout) {
  OwnReadings own;
  if (KeptBranchMoved(layout)) {
    own = KeptFewReadings(lines, layout);
    if (own.others.empty()) {
      own.others = FollowingOldTargets(layout);
    }
    return own;
  }
  std::vector<OtherReading> otherwise = ReadOtherwise(layout);
  if (!otherwise.empty()) {
    for (const OtherReading& reading : otherwise) {
      if (!ShiftedByItsOwnGrowth(layout, reading)) {
        own.others.push_back(reading);
      }
    }
    own.refuses = RefusesOriginal(layout, own.others);
    return own;
  }
  // Kept lines of other lengths than the text was listed with may keep the
  // numbers from starting lines: laid out alone, the text may still read as
  // its own listing. Where the new code is its own listing too, the
  // original's reading is one of its own.
  const bool ownListing = NumbersStartLines(layout);
  if (ownListing && !WrittenNumberNearCode(layout)) {
    return own;
  }
  const LaidOut alone(lines, layout.start, nullptr);
  if (!alone.settled || alone.layout.readError) {
    return own;
  }
  std::size_t outside = 0; // numbers outside the original
  for (const AloneReading& reading : ReadAlone(layout, alone.layout, AloneLines::UsersOwn)) {
    if ((reading.bound && ownListing) || ShiftedByItsOwnGrowth(layout, reading.reading)) {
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
  own.refuses = outside >= 2 && RefusesOriginal(layout, own.others);
  return own;
}

// The warning at a line whose number reads both ways, the original's reading
// taken.
AssemblyWarning TwoWaysWarning(const Layout& layout, const OtherReading& other) {
  const Branch& branch = layout.branches[layout.items[other.line].at];
  AssemblyWarning warning;
  warning.line = static_cast<int>(other.line) + 1;
  warning.target = other.number;
  warning.otherLine = static_cast<int>(other.other) + 1;
  if (branch.targetLine != kNoLine) {
    warning.kind = AssemblyWarningKind::TargetReadTwoWays;
    warning.targetLine = static_cast<int>(branch.targetLine) + 1;
  } else {
    warning.kind = AssemblyWarningKind::TargetOutsideReadTwoWays;
  }
  return warning;
}

AssemblyResult Failed(const AssemblyError& error) {
  AssemblyResult result;
  result.error = error;
  return result;
}

} // namespace

AssemblyResult Assemble(std::string_view source, const AssemblyOptions& options) {
  // Text to lines.
  const std::vector<std::string_view> lines = SourceLines(source);
  // The lines bound to the original's listing.
  std::optional<OriginalCode> original;
  if (options.original) {
    original.emplace(*options.original, options.address, lines);
  }
  // An original of no instructions (an empty upper area) says nothing: the
  // text is assembled as without one.
  if (original && original->InstructionCount() == 0) {
    original.reset();
  }
  if (original) {
    if (!options.originalBelongs) {
      if (const std::optional<AssemblyError> misfit = FitError(*original)) {
        return Failed(*misfit);
      }
    }
  }
  LaidOut run(lines, options.address, original ? &*original : nullptr);
  Layout& layout = run.layout;
  if (!run.settled) {
    return Failed(*layout.error);
  }
  if (layout.readError) {
    if (original && !options.originalBelongs) {
      if (const std::optional<AssemblyError> misfit = ListedFromOtherBytes(lines, layout)) {
        return Failed(*misfit);
      }
    }
    return Failed(*layout.readError);
  }
  // The branches written checked once more; unless the text is known to be
  // listed from the original, its numbers may say that it was listed from
  // other bytes.
  if (!CheckBranches(layout, run.verifier)) {
    return Failed(*layout.error);
  }
  // Two lines or more that read as the text's own listing refuse an
  // original not known to be the text's; one line, or an original known to
  // be it, takes the original's reading and says so at each.
  if (original) {
    const OwnReadings own = OwnListingReadings(lines, layout);
    if (own.refuses && !options.originalBelongs) {
      const OtherReading& first = own.others[0];
      AssemblyError misfit;
      misfit.reason = AssemblyErrorReason::OriginalReadsOtherwise;
      misfit.detail = std::to_string(first.line + 1) + " " + AddressText(first.number);
      return Failed(misfit);
    }
    for (const OtherReading& other : own.others) {
      layout.warnings.push_back(TwoWaysWarning(layout, other));
    }
  }
  AssemblyResult result;
  WriteBytes(layout, result.bytes);
  result.warnings = Warnings(layout, options.placed);
  result.rewrites = TargetRewrites(layout, source);
  return result;
}

bool ReadNumber(std::string_view text, std::uint64_t& value, bool& overflow) {
  return ReadIntelNumber(text, value, overflow);
}

std::string WithRewrites(std::string_view source, const std::vector<TargetRewrite>& rewrites) {
  std::string text;
  text.reserve(source.size() + rewrites.size() * 4);
  std::size_t at = 0;
  for (const TargetRewrite& rewrite : rewrites) {
    text.append(source.substr(at, rewrite.offset - at));
    text += rewrite.number;
    at = rewrite.offset + rewrite.length;
  }
  text.append(source.substr(at));
  return text;
}

AssemblyResult Assemble(std::string_view source, std::uint64_t address) {
  AssemblyOptions options;
  options.address = address;
  return Assemble(source, options);
}

} // namespace bytesetasm::assembler
