/*
 * Measures on demand and remembers: a width goes into FUnits, or into FPairs for a surrogate pair,
 * and later look-ups take it from there.
 */
#include "textarea/char_widths.h"

#include "textarea/characters.h"

#include <algorithm>

namespace bytesetasm::textarea {

CharWidths::CharWidths(FontMeasure& font)
    : FFont(&font), FTabWidth(8 * std::max(1, font.AverageWidth())), FUnits(0x10000, -1) {}

int CharWidths::Measure(char16_t unit) {
  // Clamping at 0 keeps -1 free to mean unmeasured; a stored negative width would be asked for
  // again at each look-up.
  return FUnits[unit] = std::max(0, FFont->Width(std::u16string_view(&unit, 1)));
}

int CharWidths::SurrogateAdvance(std::u16string_view text, std::size_t i) {
  const char16_t unit = text[i];
  if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
    const std::uint32_t key = (static_cast<std::uint32_t>(unit) << 16) | text[i + 1];
    if (const auto found = FPairs.find(key); found != FPairs.end()) {
      return found->second;
    }
    return FPairs[key] = std::max(0, FFont->Width(text.substr(i, 2)));
  }
  // Its high unit already carried the whole width.
  if (IsLowSurrogate(unit) && i > 0 && IsHighSurrogate(text[i - 1])) {
    return 0;
  }
  const int width = FUnits[unit];
  return width >= 0 ? width : Measure(unit);
}

} // namespace bytesetasm::textarea
