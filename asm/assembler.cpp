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

// A number the user wrote inside an original instruction that no original
// branch goes into, in a text that reads as the listing of its own bytes
// (assembled alone, every numeric target starts a line, and this one lies
// in the code): the text was listed from other bytes, and that is the error
// to give.
std::optional<AssemblyError> ListedFromOtherBytes(std::string_view source,
                                                  const AssemblyOptions& options,
                                                  const Layout& layout) {
  const AssemblyError& error = *layout.readError;
  if (!layout.unreachedTarget) {
    return std::nullopt;
  }
  const AssemblyResult alone = Assemble(source, options.address);
  const std::uint64_t target = *layout.unreachedTarget;
  if (alone.error || target < options.address || target - options.address >= alone.bytes.size() ||
      std::any_of(alone.warnings.begin(), alone.warnings.end(), [](const AssemblyWarning& w) {
        return w.kind == AssemblyWarningKind::TargetInside;
      })) {
    return std::nullopt;
  }
  AssemblyError misfit;
  misfit.reason = AssemblyErrorReason::OriginalListedFromOtherBytes;
  misfit.detail = std::to_string(error.line) + " " + AddressText(target);
  return misfit;
}

// Nothing in the text reads the original's way only (no kept branch whose
// target moved), a line of the user's own has a number in the code, and the
// text assembled alone is the listing of its own bytes (every numeric
// target starts a line), which are other bytes than the original gives:
// the text was listed from those, not from the original.
std::optional<AssemblyError> ReadsAsItsOwnListing(std::string_view source, std::uint64_t address,
                                                  const NumberReadings& readings,
                                                  std::span<const std::uint8_t> bytes) {
  if (readings.keptBranchMoved || readings.firstWritten == kNoLine) {
    return std::nullopt;
  }
  const AssemblyResult alone = Assemble(source, address);
  if (alone.error ||
      std::equal(alone.bytes.begin(), alone.bytes.end(), bytes.begin(), bytes.end()) ||
      std::any_of(alone.warnings.begin(), alone.warnings.end(), [](const AssemblyWarning& w) {
        return w.kind == AssemblyWarningKind::TargetInside;
      })) {
    return std::nullopt;
  }
  AssemblyError misfit;
  misfit.reason = AssemblyErrorReason::OriginalReadsOtherwise;
  misfit.detail =
      std::to_string(readings.firstWritten + 1) + " " + AddressText(readings.firstWrittenTarget);
  return misfit;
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
    if (!options.originalBelongs) {
      if (const std::optional<AssemblyError> misfit = FitError(*original)) {
        return Failed(*misfit);
      }
    }
  }
  // Lines to statements, each parsed once when first needed; then to layout
  // items, the labels resolved and the branches grown until the layout
  // settles, each encoding checked against Capstone as it is made.
  Statements statements(lines);
  Verifier verifier;
  LineEncoder encoder(verifier);
  Layout layout(statements, options.address, original ? &*original : nullptr);
  ReadLines(layout, encoder);
  if (!Relax(layout, encoder, verifier)) {
    return Failed(*layout.error);
  }
  if (layout.readError) {
    if (original && !options.originalBelongs) {
      if (const std::optional<AssemblyError> misfit =
              ListedFromOtherBytes(source, options, layout)) {
        return Failed(*misfit);
      }
    }
    return Failed(*layout.readError);
  }
  // The branches written checked once more, then the bytes.
  if (!CheckBranches(layout, verifier)) {
    return Failed(*layout.error);
  }
  AssemblyResult result;
  WriteBytes(layout, result.bytes);
  // Unless the text is known to be listed from the original, its numbers
  // may say that it was listed from other bytes.
  if (original && !options.originalBelongs) {
    if (const std::optional<AssemblyError> misfit =
            ReadsAsItsOwnListing(source, options.address, ReadNumbers(layout), result.bytes)) {
      return Failed(*misfit);
    }
  }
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
