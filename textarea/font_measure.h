// What a text area needs to know of its font, from whoever draws it: the
// window measures with its device context, the tests with fixed widths.
#pragma once

#include <string_view>

namespace bytesetasm::textarea {

class FontMeasure {
public:
  virtual ~FontMeasure() = default;

  // The advance of one character drawn alone: a UTF-16 unit, or a
  // surrogate pair.
  virtual int Width(std::u16string_view character) = 0;

  // The font's average character width, on which tab stops lie.
  virtual int AverageWidth() const = 0;
};

} // namespace bytesetasm::textarea
