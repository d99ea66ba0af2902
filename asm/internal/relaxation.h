// Relaxation: the labels resolved, then the addresses computed and every
// relative branch that does not reach grown, pass after pass, until nothing
// changes. Without the original, the lengths chosen for the numeric targets
// (length_choice.h) come first; in a text with labels, after the first
// settling, and the layout settles again.
//
// Branches start at their original length (kept lines) or their shortest
// form and only ever grow to the near form (monotone relaxation), so the
// layout settles after at most as many passes as there are such lines. In a
// pass where no size changed, the bytes of branches and of instructions
// naming labels are made at their addresses (emission.h); when that changes
// a size, another pass follows. Without labels, bound targets or growing
// branches one pass sees nothing to change. A label's value can take an
// instruction's size to and fro (an 8-bit immediate or a 32-bit one): such a
// layout never settles, and the error names the first line still changing.
#pragma once

#include "asm/internal/layout.h"
#include "asm/internal/line_encoder.h"
#include "asm/internal/verifier.h"

namespace bytesetasm::assembler {

// False with `layout.error` set when a label is undefined, a branch cannot
// reach, a line has no encoding at its place, or the layout does not
// settle.
bool Relax(Layout& layout, LineEncoder& encoder, Verifier& verifier);

} // namespace bytesetasm::assembler
