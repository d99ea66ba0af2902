/*
 * Measures characters through a memory device context that keeps the font selected for the
 * object's whole life, so the font must outlive the object. Single UTF-16 units are cached in a
 * table with a slot for every 16-bit value, surrogate pairs in a map.
 */
#include "app/win32/char_widths.h"

#include "rtl/exception.h"

#include <algorithm>

namespace bytesetasm::win32 {

CharWidths::CharWidths(HFONT font) : FDc(CreateCompatibleDC(nullptr)), FUnits(0x10000, -1) {
  if (FDc == nullptr) {
    throw Exception("Cannot measure the text area's font");
  }
  FSavedFont =
      SelectObject(FDc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(FDc, &metrics);
  FLineHeight = std::max<int>(1, metrics.tmHeight);
  FAverageWidth = std::max<int>(1, metrics.tmAveCharWidth);
  // With an average width of 7 the stops are 56 pixels apart, so a tab at x = 60 advances 52, to
  // 112. The minimum of 1 above keeps Advance from dividing by zero.
  FTabWidth = 8 * FAverageWidth;
}

CharWidths::~CharWidths() {
  // The font must be out of the context before the context is deleted.
  SelectObject(FDc, FSavedFont);
  DeleteDC(FDc);
}

int CharWidths::MeasureText(const wchar_t* text, int length) const {
  SIZE size{};
  GetTextExtentPoint32W(FDc, text, length, &size);
  return std::max<int>(0, size.cx);
}

int CharWidths::Measure(wchar_t unit) {
  return FUnits[unit] = MeasureText(&unit, 1);
}

int CharWidths::SurrogateAdvance(std::wstring_view text, std::size_t i) {
  const wchar_t unit = text[i];
  if (IS_HIGH_SURROGATE(unit) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) {
    // Both units form the key, the high one in the upper half: D83D and DE00 give 0xD83DDE00.
    const std::uint32_t key = (static_cast<std::uint32_t>(unit) << 16) | text[i + 1];
    if (const auto found = FPairs.find(key); found != FPairs.end()) {
      return found->second;
    }
    return FPairs[key] = MeasureText(text.data() + i, 2);
  }
  if (IS_LOW_SURROGATE(unit) && i > 0 && IS_HIGH_SURROGATE(text[i - 1])) {
    return 0;
  }
  // A lone surrogate is drawn as one unit.
  const int width = FUnits[unit];
  return width >= 0 ? width : Measure(unit);
}

} // namespace bytesetasm::win32
