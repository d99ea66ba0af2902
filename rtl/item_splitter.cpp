#include "rtl/item_splitter.h"

namespace bytesetasm {

ItemSplitter::ItemSplitter(std::string_view text, std::initializer_list<char32_t> separators,
                           std::initializer_list<char32_t> whiteSpace)
    : text_(text) {
  for (char32_t c : separators) {
    if (c < 256) {
      separators_.set(c);
    }
  }
  for (char32_t c : whiteSpace) {
    if (c < 256) {
      whiteSpace_.set(c);
    }
  }
  separators_.set('\r');
  separators_.set('\n');
  whiteSpace_.set('\r');
  whiteSpace_.set('\n');
}

// Classifies the character at pos and gives its length in bytes. Code points
// above U+00FF are always plain; their bytes are stepped over one at a time,
// which is safe because no byte of a multi-byte sequence is below 0x80.
ItemSplitter::Kind ItemSplitter::Classify(std::size_t pos, std::size_t& length) const {
  const auto lead = static_cast<unsigned char>(text_[pos]);
  unsigned code = lead;
  length = 1;
  if (lead == 0xC2 || lead == 0xC3) {
    if (pos + 1 < text_.size()) {
      const auto next = static_cast<unsigned char>(text_[pos + 1]);
      if ((next & 0xC0) == 0x80) {
        code = ((lead & 0x1Fu) << 6) | (next & 0x3Fu);
        length = 2;
      }
    }
    if (length == 1) {
      return Kind::Plain;
    }
  } else if (lead >= 0x80) {
    return Kind::Plain;
  }
  if (separators_.test(code)) {
    return Kind::Separator;
  }
  if (whiteSpace_.test(code)) {
    return Kind::WhiteSpace;
  }
  if (code == '\'' || code == '"') {
    return Kind::Quote;
  }
  return Kind::Plain;
}

bool ItemSplitter::Next(std::string_view& item) {
  const std::size_t size = text_.size();
  while (pos_ < size) {
    std::size_t length = 0;
    while (pos_ < size && Classify(pos_, length) == Kind::WhiteSpace) {
      pos_ += length;
    }
    const std::size_t head = pos_;
    char quote = 0;
    while (pos_ < size) {
      const char c = text_[pos_];
      if (quote != 0) {
        if (c == quote) {
          quote = 0;
        }
        ++pos_;
        continue;
      }
      const Kind kind = Classify(pos_, length);
      if (kind == Kind::Separator) {
        break;
      }
      if (kind == Kind::Quote) {
        quote = c;
      }
      pos_ += length;
    }
    const std::size_t tail = pos_;
    if (pos_ < size) {
      pos_ += length; // step over the separator
    }
    if (tail > head) {
      item = text_.substr(head, tail - head);
      return true;
    }
  }
  return false;
}

ItemSplitter ByteSetItemSplitter(std::string_view valueText) {
  return ItemSplitter(valueText, {U',', U'\u00AC'}, {U' '});
}

} // namespace bytesetasm
