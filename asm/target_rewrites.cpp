/*
 * Lists the edits that bring the numeric branch targets in the source up to the layout's
 * addresses, leaving out branches whose number still holds.
 */
#include "asm/internal/target_rewrites.h"

#include "asm/internal/listed_number.h"
#include "asm/internal/source_lines.h"

namespace bytesetasm::assembler {

std::vector<TargetRewrite> TargetRewrites(const Layout& layout, std::string_view source) {
  std::vector<TargetRewrite> rewrites;
  for (const Branch& branch : layout.branches) {
    if (!branch.numeric || branch.targetLine == kNoLine) {
      continue;
    }
    const std::uint64_t target = layout.TargetOf(branch);
    if (target == branch.written) {
      continue;
    }
    const std::string_view line = layout.statements.Line(branch.line);
    const std::string_view code = CodeOf(line);
    const std::size_t start = branch.numberOffset;
    std::size_t end = start;
    // The number runs to the next blank or the end of the code: in "jmp  0x10" with offset 5, end
    // becomes 9 and the length 4.
    while (end < code.size() && code[end] != ' ' && code[end] != '\t') {
      ++end;
    }
    // The subtraction needs the line to be a view into source's own buffer.
    rewrites.push_back({static_cast<std::size_t>(line.data() - source.data()) + start, end - start,
                        ListedNumber(target)});
  }
  return rewrites;
}

} // namespace bytesetasm::assembler
