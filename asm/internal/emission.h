// Emission: the bytes of the lines whose bytes depend on addresses, made at
// the addresses relaxation chose, and the bytes of the whole text written
// out.
//
// A branch kept from the original keeps the original bytes where they still
// list as its line, or the original length with a new displacement where
// that reaches and Capstone reads it so (verifier.h); other branches and the
// instructions naming labels are encoded at their address (line_encoder.h).
#pragma once

#include "asm/internal/layout.h"
#include "asm/internal/line_encoder.h"
#include "asm/internal/verifier.h"

#include <cstdint>
#include <vector>

namespace bytesetasm::assembler {

enum class BranchBytes {
  Made,
  OutOfReach, // the branch's form does not reach: it must grow
  Failed,     // `layout.error` is set
};

// The bytes of `branch` at its address and target, unless made there before;
// a size change is marked in the layout.
BranchBytes MakeBranchBytes(Layout& layout, LineEncoder& encoder, Verifier& verifier,
                            Branch& branch);

// The bytes of an instruction naming labels, with the labels' addresses;
// false with `layout.error` set when it has no encoding.
bool EncodeLabelUser(Layout& layout, LineEncoder& encoder, LabelUser& user);

// Appends the bytes of the lines laid out.
void WriteBytes(const Layout& layout, std::vector<std::uint8_t>& out);

} // namespace bytesetasm::assembler
