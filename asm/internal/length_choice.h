// Without the original, the lengths of the lines whose text several
// encodings print (encoding_lengths.h: padding, nop forms, rep ret, 32-bit
// GOT offsets) and the short or near form of a branch to a written address.
// A listing's numeric branch targets say where its instructions start, so
// the lengths are chosen that put every target on the start of a line.
// Where the targets do not decide: the fewest lines longer than their
// shortest form (padding and rep aside, which compilers write in any
// length, and 32-bit displacements off the register that holds the GOT,
// which the linker writes), then a row of padding that ends where a target names the line
// after it, or at a multiple of 16 (compilers pad to align a loop's head;
// in code that jumps through a table, where a case no number names may
// follow padding, such an end counts half a named one, and a multiple of 8
// counts too), then the shortest code.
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
// Where other lengths, as likely by these rules (a 32-bit displacement
// counted as likely as an 8-bit one, as the linker leaves GOT offsets; a
// near branch to outside the code, or over padding where a short one would
// reach by a few bytes, as likely as the short one), put
// a target at the start of another line than the lengths chosen, the text
// does not say which line it names: those targets are kept in the layout's
// `undecided`, and the branches to them are warned about. A second pass
// finds them: for each line, the offsets it may start at with the least
// cost of reaching them from the start, then of reaching the end from them.
//
// Up to four lines after data (a .byte line: bytes the disassembler could
// not decode; zero bytes after a jmp or ret, alignment it decoded) may be
// listed out of step with the instructions: a target inside one, or the
// target of a branch among them, does not count.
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
