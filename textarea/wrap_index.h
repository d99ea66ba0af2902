// Where the rows of a text area start: the text broken at its line breaks
// (CR LF, a lone CR or a lone LF) and wrapped at the area's width, after the
// last blank that fits, or inside a word longer than a row. A row starts
// only where the text before it decides, so a change re-wraps the rows from
// the one before it until a row starts where an old one did: typing into a
// literal of millions of characters on one line re-wraps a few rows, not
// the line.
#pragma once

#include "textarea/char_widths.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace bytesetasm::textarea {

class WrapIndex {
public:
  WrapIndex() : FRows{0} {}

  // Wraps all of `text` at `width` pixels; a width of 0 or less does not wrap.
  void Rebuild(std::u16string_view text, CharWidths& widths, int width);

  // After units [start, start + removed) of the text last wrapped were
  // replaced by `inserted` units, giving `text`.
  void Update(std::u16string_view text, CharWidths& widths, std::size_t start, std::size_t removed,
              std::size_t inserted);

  std::size_t RowCount() const { return FRows.size(); }
  std::size_t RowStart(std::size_t row) const { return FRows[row]; }

  // The end of the row's characters: in front of its line break, or where
  // the next row starts when the row is wrapped.
  std::size_t RowEnd(std::u16string_view text, std::size_t row) const;

  // True when the row ends at the area's edge rather than at a line break
  // or at the end of the text.
  bool IsWrapped(std::u16string_view text, std::size_t row) const;

  // The row a caret at `position` stands on: the last row starting at or
  // before it.
  std::size_t RowOf(std::size_t position) const;

private:
  int FWidth = 0;
  std::vector<std::size_t> FRows;
};

} // namespace bytesetasm::textarea
