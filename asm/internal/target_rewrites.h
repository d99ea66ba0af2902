// The numbers to rewrite in the source once the layout is settled: numeric
// branch targets bound to original instructions that now stand elsewhere,
// so that the text lists the new bytes and can be assembled again with them
// as its original.
#pragma once

#include "asm/assembler.h"
#include "asm/internal/layout.h"

#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

// In source order; `source` is the text the layout's lines are views of.
std::vector<TargetRewrite> TargetRewrites(const Layout& layout, std::string_view source);

} // namespace bytesetasm::assembler
