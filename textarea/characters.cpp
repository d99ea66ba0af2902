/*
 * Finds character boundaries from two neighbouring units alone, without scanning from the text's
 * start.
 */
#include "textarea/characters.h"

namespace bytesetasm::textarea {

bool IsPairAt(std::u16string_view text, std::size_t i) {
  return i + 1 < text.size() && ((text[i] == u'\r' && text[i + 1] == u'\n') ||
                                 (IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1])));
}

std::size_t NextCharacter(std::u16string_view text, std::size_t position) {
  if (position >= text.size()) {
    return text.size();
  }
  return position + (IsPairAt(text, position) ? 2 : 1);
}

std::size_t PreviousCharacter(std::u16string_view text, std::size_t position) {
  if (position == 0) {
    return 0;
  }
  // At position 1, position - 2 would wrap around and i + 1 would become 0, passing IsPairAt's
  // bound check.
  return position - (position >= 2 && IsPairAt(text, position - 2) ? 2 : 1);
}

} // namespace bytesetasm::textarea
