#include "textarea/wrap_index.h"

#include "textarea/characters.h"

#include <algorithm>
#include <optional>

namespace bytesetasm::textarea {

namespace {

// Where the row after the one starting at `start` starts; nullopt when the
// row runs to the end of the text. Blanks never wrap (they hang over the
// edge, as in the EDIT control); a row holds at least one character.
std::optional<std::size_t> NextRow(std::u16string_view text, CharWidths& widths, int width,
                                   std::size_t start) {
  int x = 0;
  std::size_t afterBlank = start;
  for (std::size_t i = start; i < text.size();) {
    const char16_t unit = text[i];
    if (unit == u'\r') {
      return i + 1 < text.size() && text[i + 1] == u'\n' ? i + 2 : i + 1;
    }
    if (unit == u'\n') {
      return i + 1;
    }
    const int advance = widths.Advance(text, i, x);
    if (IsBlank(unit)) {
      x += advance;
      afterBlank = ++i;
      continue;
    }
    if (width > 0 && x + advance > width && i > start && !IsLowSurrogate(unit)) {
      return afterBlank > start ? afterBlank : i;
    }
    x += advance;
    ++i;
  }
  return std::nullopt;
}

} // namespace

void WrapIndex::Rebuild(std::u16string_view text, CharWidths& widths, int width) {
  FWidth = width;
  FRows.assign(1, 0);
  for (auto next = NextRow(text, widths, FWidth, 0); next;
       next = NextRow(text, widths, FWidth, *next)) {
    FRows.push_back(*next);
  }
}

void WrapIndex::Update(std::u16string_view text, CharWidths& widths, std::size_t start,
                       std::size_t removed, std::size_t inserted) {
  // Rows wholly after the change keep their places, moved by the change's
  // length; they are met again where the new wrapping reaches one of them.
  const std::size_t oldEnd = start + removed;
  const std::size_t newEnd = start + inserted;
  const auto firstAfter = std::lower_bound(FRows.begin(), FRows.end(), oldEnd);
  std::vector<std::size_t> after(firstAfter, FRows.end());
  for (std::size_t& row : after) {
    row = row - removed + inserted;
  }
  // A shorter word at a row's start can move up to the row before; two rows
  // back cover a word that was itself wrapped inside.
  std::size_t row = RowOf(start);
  row -= std::min<std::size_t>(row, 2);
  FRows.resize(row + 1);

  auto known = after.begin();
  for (auto next = NextRow(text, widths, FWidth, FRows.back()); next;
       next = NextRow(text, widths, FWidth, *next)) {
    if (*next >= newEnd) {
      known = std::lower_bound(known, after.end(), *next);
      if (known != after.end() && *known == *next) {
        FRows.insert(FRows.end(), known, after.end());
        return;
      }
    }
    FRows.push_back(*next);
  }
}

std::size_t WrapIndex::RowEnd(std::u16string_view text, std::size_t row) const {
  const std::size_t start = FRows[row];
  std::size_t end = row + 1 < FRows.size() ? FRows[row + 1] : text.size();
  if (end > start && text[end - 1] == u'\n') {
    --end;
  }
  if (end > start && text[end - 1] == u'\r') {
    --end;
  }
  return end;
}

bool WrapIndex::IsWrapped(std::u16string_view text, std::size_t row) const {
  return row + 1 < FRows.size() && RowEnd(text, row) == FRows[row + 1];
}

std::size_t WrapIndex::RowOf(std::size_t position) const {
  return static_cast<std::size_t>(std::upper_bound(FRows.begin(), FRows.end(), position) -
                                  FRows.begin()) -
         1;
}

} // namespace bytesetasm::textarea
