// The stages from statements to the settled layout, for the text's lines:
// each line parsed once when first needed, read into its layout item, the
// labels resolved and the branches grown until the layout settles, each
// encoding checked against Capstone as it is made.
#pragma once

#include "asm/internal/layout.h"
#include "asm/internal/layout_items.h"
#include "asm/internal/line_encoder.h"
#include "asm/internal/original_code.h"
#include "asm/internal/relaxation.h"
#include "asm/internal/statements.h"
#include "asm/internal/verifier.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace bytesetasm::assembler {

struct LaidOut {
  LaidOut(std::span<const std::string_view> lines, std::uint64_t address,
          const OriginalCode* original)
      : statements(lines), encoder(verifier), layout(statements, address, original) {
    ReadLines(layout, encoder);
    settled = Relax(layout, encoder, verifier);
  }

  Statements statements;
  Verifier verifier;
  LineEncoder encoder;
  Layout layout;
  bool settled = false; // else layout.error says why
};

} // namespace bytesetasm::assembler
