#include "asm/assembler.h"

#include "asm/internal/branch_check.h"
#include "asm/internal/emission.h"
#include "asm/internal/intel_number.h"
#include "asm/internal/layout.h"
#include "asm/internal/layout_items.h"
#include "asm/internal/layout_warnings.h"
#include "asm/internal/line_encoder.h"
#include "asm/internal/original_code.h"
#include "asm/internal/relaxation.h"
#include "asm/internal/source_lines.h"
#include "asm/internal/statements.h"
#include "asm/internal/target_rewrites.h"
#include "asm/internal/verifier.h"

namespace bytesetasm::assembler {

namespace {

std::optional<AssemblyError> FitError(const OriginalCode& original) {
  AssemblyError error;
  switch (original.Fit()) {
  case OriginalFit::Belongs:
    return std::nullopt;
  case OriginalFit::FewLinesInCommon:
    error.reason = AssemblyErrorReason::OriginalFewLinesInCommon;
    error.detail =
        std::to_string(original.KeptCount()) + " " + std::to_string(original.InstructionCount());
    break;
  case OriginalFit::BranchesDisagree:
    error.reason = AssemblyErrorReason::OriginalBranchesDisagree;
    error.detail = std::to_string(original.DisagreeingBranches());
    break;
  }
  return error;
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
    return Failed(*layout.readError);
  }
  // The branches written checked once more, then the bytes.
  if (!CheckBranches(layout, verifier)) {
    return Failed(*layout.error);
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
