// Whether the text's numbers read the original's way, when an original is
// given and the text is not known to be listed from it: the lines whose
// number reads otherwise, each warned about, and whether they say that the
// original does not belong (number_readings.h has the readings themselves).
#pragma once

#include "asm/internal/layout.h"
#include "asm/internal/number_readings.h"

#include <span>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

struct OwnReadings {
  std::vector<OtherReading> others; // the lines to warn about, the original's reading taken
  bool refuses = false;             // they say that the original does not belong
};

// The readings of `layout`, the text's `lines` with the original: a kept
// branch whose target moved says that the text is the original's listing
// (unless it keeps little of the original); else the numbers are read as
// addresses of the new code, or of the text laid out alone, without the
// original, where it reads as the listing of its own bytes.
OwnReadings OwnListingReadings(std::span<const std::string_view> lines, const Layout& layout);

} // namespace bytesetasm::assembler
