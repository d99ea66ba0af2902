// Without the original, the lengths of the lines whose text several
// encodings print (encoding_lengths.h: padding, nop forms, rep ret, 32-bit
// GOT offsets) and the short or near form of a branch to a written address.
// A listing's numeric branch targets say where its instructions start, so
// the lengths are chosen that put every target on the start of a line.
// Where the targets do not decide: the fewest lines longer than their
// shortest form (padding and rep aside, which compilers write in any
// length), then a row of padding that ends where a target names the line
// after it, or at a multiple of 16 (compilers pad to align a loop's head),
// then the shortest code.
//
// Targets are absolute addresses, so whether a short branch reaches is known
// as soon as its address is. The search goes over the lines in order, its
// state the address so far: a few addresses, each with the targets it passed
// inside a line (a line that starts before a target and ends after it) and
// how it scores by the rules above. Of the lengths that reach the same
// address, the best is kept; addresses with more targets inside lines than
// the best by a margin are dropped, and beyond a few dozen the worst. Where
// no choice puts every target on a line start, the target stays inside an
// instruction and the warning of layout_warnings.h names the branch's line;
// a short-only branch (loop, jecxz) out of reach counts as many targets
// inside, and relaxation reports it where no choice lets it reach.
//
// Lines whose length depends on labels keep theirs (relaxation.h settles
// them again afterwards).
#pragma once

#include "asm/internal/layout.h"

namespace bytesetasm::assembler {

// Sets the lengths of `layout`'s lines (no original) and true when one
// changed; branches whose form changed get their bytes made again.
bool ChooseLengths(Layout& layout);

} // namespace bytesetasm::assembler
