// Assembly with labels: every label is the address of the statement it stands
// in front of, and branch sizes depend on the addresses. The statements are
// encoded over and over, each pass with the label addresses of the one
// before (backward labels with this pass's), until a pass moves no address.
#pragma once

#include "asm/instruction.h"
#include "asm/line_encoder.h"
#include "asm/line_failure.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

struct ParsedLine {
  std::string_view text;
  Statement statement;
};

struct LayoutFailure {
  std::size_t lineIndex = 0; // into the lines handed in
  LineFailure failure;
};

// Appends the bytes of `lines`, the first at `address`, to `out`; false with
// `failure` for the first line that fails (labels defined twice, undefined
// labels, encodings) or when the layout does not settle.
bool LayOut(std::span<const ParsedLine> lines, std::uint64_t address, LineEncoder& encoder,
            std::vector<std::uint8_t>& out, LayoutFailure& failure);

} // namespace bytesetasm::assembler
