#include "app/win32/gdi_font_measure.h"

#include "rtl/exception.h"

#include <algorithm>

namespace bytesetasm::win32 {

GdiFontMeasure::GdiFontMeasure(HFONT font) : FDc(CreateCompatibleDC(nullptr)) {
  if (FDc == nullptr) {
    throw Exception("Cannot measure the text area's font");
  }
  FSavedFont =
      SelectObject(FDc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(FDc, &metrics);
  FLineHeight = std::max<int>(1, metrics.tmHeight);
  FAverageWidth = std::max<int>(1, metrics.tmAveCharWidth);
}

GdiFontMeasure::~GdiFontMeasure() {
  SelectObject(FDc, FSavedFont);
  DeleteDC(FDc);
}

int GdiFontMeasure::Width(std::u16string_view character) {
  wchar_t units[2] = {};
  const std::size_t count = std::min<std::size_t>(character.size(), 2);
  std::copy_n(character.begin(), count, units);
  SIZE size{};
  GetTextExtentPoint32W(FDc, units, static_cast<int>(count), &size);
  return size.cx;
}

} // namespace bytesetasm::win32
