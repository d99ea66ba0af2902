#include "rtl/message_quote.h"

namespace bytesetasm {

namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void AppendHex(std::string& out, unsigned value) {
  out += "0123456789abcdef"[(value >> 4) & 0xF];
  out += "0123456789abcdef"[value & 0xF];
}

// The escape for a control character of one byte (C0 or DEL).
void AppendByteEscape(std::string& out, unsigned char c) {
  switch (c) {
  case '\0':
    out += "\\0";
    return;
  case '\t':
    out += "\\t";
    return;
  case '\n':
    out += "\\n";
    return;
  case '\r':
    out += "\\r";
    return;
  default:
    out += "\\x";
    AppendHex(out, c);
  }
}

} // namespace

std::string MessageQuote(std::string_view text) {
  std::string quote;
  quote.reserve(text.size() < 4 * kQuoteLimit ? text.size() : 4 * kQuoteLimit);
  // Every character starts with a byte that is not a continuation byte, so
  // the cut lands just before the (kQuoteLimit + 1)th such byte.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!IsContinuationByte(text[i]) && characters++ == kQuoteLimit) {
      quote += "…";
      return quote;
    }
    if (c < 0x20 || c == 0x7F) {
      AppendByteEscape(quote, c);
    } else if (c == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080 to U+009F, the C1 controls.
      quote += "\\u00";
      AppendHex(quote, static_cast<unsigned char>(text[++i]));
    } else {
      quote += text[i];
    }
  }
  return quote;
}

} // namespace bytesetasm
