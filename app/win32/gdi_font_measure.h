// A font measured with GDI, for the text area's core (textarea/): each
// character's advance as GetTextExtentPoint32W gives it (a CJK character
// from the font Windows links in when the font lacks it), the average width
// and the row height.
#pragma once

#include "textarea/font_measure.h"

#include <windows.h>

#include <string_view>

namespace bytesetasm::win32 {

class GdiFontMeasure : public textarea::FontMeasure {
public:
  // Measures with `font`; nullptr stands for the system font.
  explicit GdiFontMeasure(HFONT font);
  ~GdiFontMeasure() override;
  GdiFontMeasure(const GdiFontMeasure&) = delete;
  GdiFontMeasure& operator=(const GdiFontMeasure&) = delete;

  int Width(std::u16string_view character) override;
  int AverageWidth() const override { return FAverageWidth; }
  int LineHeight() const { return FLineHeight; }

private:
  HDC FDc;
  HGDIOBJ FSavedFont;
  int FLineHeight = 0;
  int FAverageWidth = 0;
};

} // namespace bytesetasm::win32
