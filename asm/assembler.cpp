#include "asm/assembler.h"

#include "asm/layout.h"
#include "asm/original_code.h"
#include "asm/source_lines.h"

namespace bytesetasm::assembler {

AssemblyResult Assemble(std::string_view source, const AssemblyOptions& options) {
  const std::vector<std::string_view> lines = SourceLines(source);
  std::optional<OriginalCode> original;
  if (options.original) {
    original.emplace(*options.original, options.address, lines);
  }
  AssemblyResult result;
  result.error = LayOut(lines, options.address, original ? &*original : nullptr, result.bytes,
                        result.warnings);
  if (result.error) {
    result.bytes.clear();
    result.warnings.clear();
  }
  return result;
}

AssemblyResult Assemble(std::string_view source, std::uint64_t address) {
  AssemblyOptions options;
  options.address = address;
  return Assemble(source, options);
}

} // namespace bytesetasm::assembler
