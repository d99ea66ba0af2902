// Reading: every line once, in order, into its layout item (layout.h).
//
// A line kept from the original takes the original instruction's bytes, or
// is a branch starting at the original bytes. A line whose code was assembled
// before takes those bytes without being parsed. Other lines are parsed
// (statements.h): data and instructions whose bytes do not depend on
// addresses are encoded here, once; relative branches start at their
// shortest form (or the written one) and are encoded here only when their
// target is a fixed address; instructions naming labels wait for the labels'
// addresses. Without the original, a branch to a number that may take
// either form is sized for both (met again, without encoding) and a short-
// only one out of reach where the shortest lines put it waits for the
// lengths chosen (length_choice.h). The statements of the lines that may be
// encoded again are kept
// (statements.h): not those of branches to a fixed address behind lines
// whose sizes are all final, whose bytes are final too. A numeric branch
// target is bound to the original instruction there (original_code.h). Past
// a line that fails, only labels are read: a label defined there is no
// undefined label.
#pragma once

#include "asm/internal/layout.h"
#include "asm/internal/line_encoder.h"

namespace bytesetasm::assembler {

// Fills `layout`'s items, branches, label users and labels; a line that
// fails sets `layout.readError` and ends `layout.count` before it.
void ReadLines(Layout& layout, LineEncoder& encoder);

} // namespace bytesetasm::assembler
