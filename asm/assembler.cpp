#include "asm/assembler.h"

#include "asm/layout.h"
#include "asm/original_code.h"
#include "asm/source_lines.h"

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

} // namespace

AssemblyResult Assemble(std::string_view source, const AssemblyOptions& options) {
  const std::vector<std::string_view> lines = SourceLines(source);
  std::optional<OriginalCode> original;
  AssemblyResult result;
  if (options.original) {
    original.emplace(*options.original, options.address, lines);
    if (const std::optional<AssemblyError> misfit = FitError(*original)) {
      result.error = misfit;
      return result;
    }
  }
  std::vector<LineRewrite> rewrites;
  result.error = LayOut(lines, options.address, original ? &*original : nullptr, result.bytes,
                        result.warnings, rewrites);
  if (result.error) {
    result.bytes.clear();
    result.warnings.clear();
    return result;
  }
  for (const LineRewrite& rewrite : rewrites) {
    result.rewrites.push_back(
        {static_cast<std::size_t>(lines[rewrite.line].data() - source.data()) + rewrite.offset,
         rewrite.length, rewrite.number});
  }
  return result;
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
