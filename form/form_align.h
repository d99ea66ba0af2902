// How the form's controls follow their container's size, as the form's
// alignments say: top-aligned controls stack from the top edge and
// bottom-aligned ones from the bottom edge, each keeping its own height; the
// client-aligned control fills what is left (no height when nothing is left).
// Every control takes the container's width. When the container is lower than
// the top and bottom controls together, they overlap.
#pragma once

#include "form/form_layout.h"

#include <span>
#include <vector>

namespace bytesetasm {

struct TAlignedControl {
  TAlign align = TAlign::alClient;
  // Kept by a top- or bottom-aligned control; a client-aligned one ignores it.
  int height = 0;
};

// The places of `controls` in a container of `container`'s size, in the
// controls' order; controls of one alignment are stacked in that order.
std::vector<TFormRect> AlignControls(TFormSize container,
                                     std::span<const TAlignedControl> controls);

} // namespace bytesetasm
