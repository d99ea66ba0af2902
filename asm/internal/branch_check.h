// The last check: every relative branch written, decoded once more by
// Capstone at its address (verifier.h), must reach the target the layout
// chose. A branch that does not is a fault of the assembler, and nothing is
// written.
#pragma once

#include "asm/internal/layout.h"
#include "asm/internal/verifier.h"

namespace bytesetasm::assembler {

// False with `layout.error` set (BranchCheckFailed) at the first branch that
// does not reach.
bool CheckBranches(Layout& layout, Verifier& verifier);

} // namespace bytesetasm::assembler
