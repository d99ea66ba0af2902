// How the text's numeric branch targets read when an original is given and
// the text is not known to be listed from it. A number is the original's
// address and binds to that instruction's line wherever it now stands. A
// listing edited from the original shows it: a kept branch keeps the
// original's number, which no longer matches the new addresses once lines
// before its target changed. Without that sign, a text whose lines of the
// user's own name places in the code may be the listing of other bytes
// (assembler.cpp asks the text assembled alone).
#pragma once

#include "asm/internal/layout.h"

#include <cstdint>

namespace bytesetasm::assembler {

struct NumberReadings {
  // A kept branch whose target moved: the text is the original's listing.
  bool keptBranchMoved = false;
  // The first line of the user's own whose number lies in the original's
  // code or in the new code, and that number; kNoLine when there is none.
  std::uint32_t firstWritten = kNoLine;
  std::uint64_t firstWrittenTarget = 0;
};

// `layout` is settled and has an original.
NumberReadings ReadNumbers(const Layout& layout);

} // namespace bytesetasm::assembler
