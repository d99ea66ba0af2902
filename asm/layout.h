// Assembly with labels: every label is the address of the statement it stands
// in front of, and branch sizes depend on the addresses. The statements are
// encoded over and over, each pass with the label addresses of the one
// before (backward labels with this pass's), until a pass moves no address.
// Lines are read again in every pass rather than kept parsed, so that a long
// listing with one label costs no more memory than one without.
#pragma once

#include "asm/line_encoder.h"
#include "asm/line_failure.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

struct LayoutFailure {
  std::size_t lineIndex = 0; // into the lines handed in
  LineFailure failure;
};

// Appends the bytes of `lines`, the first at `address`, to `out`; false with
// `failure` for the first line that fails (does not parse, defines a label
// twice, names an undefined label, does not encode) or, at line 0, when the
// layout does not settle.
bool LayOut(std::span<const std::string_view> lines, std::uint64_t address, LineEncoder& encoder,
            std::vector<std::uint8_t>& out, LayoutFailure& failure);

} // namespace bytesetasm::assembler
