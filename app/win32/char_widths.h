// The advance widths of a font's characters, measured once each and kept:
// wrapping a literal of millions of characters then costs a table look-up a
// character instead of a call into the font engine.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bytesetasm::win32 {

class CharWidths {
public:
  // Measures with `font`; nullptr stands for the system font.
  explicit CharWidths(HFONT font);
  ~CharWidths();
  CharWidths(const CharWidths&) = delete;
  CharWidths& operator=(const CharWidths&) = delete;

  int LineHeight() const { return FLineHeight; }
  int AverageWidth() const { return FAverageWidth; }

  // The advance of the character at `text[i]` when it starts `x` pixels from
  // the row's left: a tab reaches the next tab stop (every 8 average
  // characters, as in the EDIT control); a surrogate pair counts on its high
  // unit and 0 on its low one.
  int Advance(std::wstring_view text, std::size_t i, int x) {
    const wchar_t unit = text[i];
    if (unit == L'\t') {
      return FTabWidth - x % FTabWidth;
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      return SurrogateAdvance(text, i);
    }
    const int width = FUnits[unit];
    return width >= 0 ? width : Measure(unit);
  }

private:
  int Measure(wchar_t unit);
  int SurrogateAdvance(std::wstring_view text, std::size_t i);
  int MeasureText(const wchar_t* text, int length) const;

  HDC FDc;
  HGDIOBJ FSavedFont;
  int FLineHeight = 0;
  int FAverageWidth = 0;
  int FTabWidth = 1;
  std::vector<int> FUnits; // by UTF-16 unit; -1 until measured
  std::unordered_map<std::uint32_t, int> FPairs;
};

} // namespace bytesetasm::win32
