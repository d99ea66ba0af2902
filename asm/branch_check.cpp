/*
 * Decodes every branch of a layout again from its written bytes and fails the layout at the first
 * one that does not reach its chosen target.
 */
#include "asm/internal/branch_check.h"

#include "asm/internal/relative_branch.h"

namespace bytesetasm::assembler {

bool CheckBranches(Layout& layout, Verifier& verifier) {
  for (const Branch& branch : layout.branches) {
    const std::uint64_t address = Wrapped(layout.addresses[branch.line]);
    const std::uint64_t target = layout.TargetOf(branch);
    std::uint64_t reached = 0;
    // The read comes first: reached is compared only when it succeeded.
    if (!verifier.ReadsTarget(branch.bytes.View(), address, reached) || reached != target) {
      const std::string detail = AddressText(target);
      return layout.Fail(branch.line, {0, AssemblyErrorReason::BranchCheckFailed, detail});
    }
  }
  return true;
}

} // namespace bytesetasm::assembler
