// A font of fixed widths for the text area's tests: 10 pixels a character,
// `i` 4, CJK ideographs 20, a surrogate pair 24; tab stops every 80. It
// counts what it is asked to measure.
#pragma once

#include "textarea/font_measure.h"

#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::textarea {

class FixedFont : public FontMeasure {
public:
  int Width(std::u16string_view character) override {
    measured.emplace_back(character);
    if (character.size() == 2) {
      return 24;
    }
    const char16_t unit = character[0];
    if (unit == u'i') {
      return 4;
    }
    return unit >= 0x4E00 && unit <= 0x9FFF ? 20 : 10;
  }
  int AverageWidth() const override { return 10; }

  std::vector<std::u16string> measured;
};

} // namespace bytesetasm::textarea
