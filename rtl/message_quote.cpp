#include "rtl/message_quote.h"

namespace bytesetasm {

namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string MessageQuote(std::string_view text) {
  // Every character starts with a byte that is not a continuation byte, so
  // the cut lands just before the (kQuoteLimit + 1)th such byte.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuationByte(text[i]) && characters++ == kQuoteLimit) {
      std::string quote(text.substr(0, i));
      quote += "…";
      return quote;
    }
  }
  return std::string(text);
}

} // namespace bytesetasm
