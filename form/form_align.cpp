#include "form/form_align.h"

#include <algorithm>

namespace bytesetasm {

std::vector<TFormRect> AlignControls(TFormSize container,
                                     std::span<const TAlignedControl> controls) {
  std::vector<TFormRect> places(controls.size());
  int top = 0;
  int bottom = container.height;
  // Top and bottom controls first: the client control gets what they leave,
  // wherever it stands in the list.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].align == TAlign::alTop) {
      places[i] = {0, top, container.width, controls[i].height};
      top += controls[i].height;
    } else if (controls[i].align == TAlign::alBottom) {
      bottom -= controls[i].height;
      places[i] = {0, bottom, container.width, controls[i].height};
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].align == TAlign::alClient) {
      places[i] = {0, top, container.width, std::max(0, bottom - top)};
    }
  }
  return places;
}

} // namespace bytesetasm
