#include "asm/assembler.h"

#include "asm/internal/branch_check.h"
#include "asm/internal/emission.h"
#include "asm/internal/intel_number.h"
#include "asm/internal/laid_out.h"
#include "asm/internal/layout.h"
#include "asm/internal/layout_warnings.h"
#include "asm/internal/number_readings.h"
#include "asm/internal/original_code.h"
#include "asm/internal/original_readings.h"
#include "asm/internal/relative_branch.h"
#include "asm/internal/source_lines.h"
#include "asm/internal/target_rewrites.h"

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

// The warning at a line whose number reads both ways, the original's reading
// taken.
AssemblyWarning TwoWaysWarning(const Layout& layout, const OtherReading& other) {
  const Branch& branch = layout.branches[layout.items[other.line].at];
  AssemblyWarning warning;
  warning.line = static_cast<int>(other.line) + 1;
  warning.target = other.number;
  warning.otherLine = other.other == kNoLine ? 0 : static_cast<int>(other.other) + 1;
  if (branch.targetLine != kNoLine) {
    warning.kind = other.other == kNoLine ? AssemblyWarningKind::TargetReadTwoWaysPastEnd
                                          : AssemblyWarningKind::TargetReadTwoWays;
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

// Offsets count in the unchanged source, so the rewrites must be in source order and not overlap;
// otherwise the subtraction below wraps around. For "jmp 10h" with offset 4 and length 3, "jmp "
// is copied, the number follows, and copying resumes at 7.
std::string WithRewrites(std::string_view source, const std::vector<TargetRewrite>& rewrites) {
  std::string text;
  // Four more bytes per rewrite is only an estimate; longer numbers just make the string grow.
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
