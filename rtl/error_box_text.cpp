#include "rtl/error_box_text.h"

namespace bytesetasm {

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // In UTF-8 the last byte of a character above U+007F is >= 0x80, so the last
  // byte alone tells whether the last character's code is above U+002E.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text += '.';
  }
  return text;
}

} // namespace bytesetasm
