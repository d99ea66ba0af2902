#include "asm/internal/number_readings.h"

#include "asm/internal/relative_branch.h"

namespace bytesetasm::assembler {

namespace {

// The number lies in the new code, its end included.
bool InNewCode(const Layout& layout, std::uint64_t number) {
  const std::uint64_t offset = Wrapped(number - layout.start);
  return offset <= layout.addresses[layout.count] - layout.start;
}

} // namespace

NumberReadings ReadNumbers(const Layout& layout) {
  NumberReadings readings;
  for (const Branch& branch : layout.branches) {
    if (!branch.numeric) {
      continue;
    }
    const bool bound = branch.targetLine != kNoLine;
    if (branch.original == kNoLine) {
      if (readings.firstWritten == kNoLine && (bound || InNewCode(layout, branch.written))) {
        readings.firstWritten = branch.line;
        readings.firstWrittenTarget = branch.written;
      }
    } else if (bound && layout.TargetOf(branch) != Wrapped(branch.written)) {
      readings.keptBranchMoved = true;
    }
  }
  return readings;
}

} // namespace bytesetasm::assembler
