// The advance widths of a font's characters, measured once each and kept:
// wrapping a literal of millions of characters then costs a table look-up a
// character instead of a call into the font engine.
#pragma once

#include "textarea/font_measure.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bytesetasm::textarea {

class CharWidths {
public:
  // Measures with `font`, which must outlive this.
  explicit CharWidths(FontMeasure& font);

  // The advance of the character at `text[i]` when it starts `x` pixels from
  // the row's left: a tab reaches the next tab stop (every 8 average
  // characters, as in the EDIT control); a surrogate pair counts on its high
  // unit and 0 on its low one; a lone surrogate is drawn as one unit.
  int Advance(std::u16string_view text, std::size_t i, int x) {
    const char16_t unit = text[i];
    if (unit == u'\t') {
      return FTabWidth - x % FTabWidth;
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      return SurrogateAdvance(text, i);
    }
    const int width = FUnits[unit];
    return width >= 0 ? width : Measure(unit);
  }

private:
  int Measure(char16_t unit);
  int SurrogateAdvance(std::u16string_view text, std::size_t i);

  FontMeasure* FFont;
  int FTabWidth;
  std::vector<int> FUnits;                       // by UTF-16 unit; -1 until measured
  std::unordered_map<std::uint32_t, int> FPairs; // by high unit << 16 | low unit
};

} // namespace bytesetasm::textarea
