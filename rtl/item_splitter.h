// Splits a separated list into items, the way byte-set values are listed.
//
// Rules (all characters are Unicode code points read from UTF-8):
//  - separators: the ones given, plus CR, LF and the end of the text;
//  - white space: the ones given, plus CR and LF, skipped only in front of an
//    item (white space after a value stays part of the item);
//  - a single or double quote opens a stretch that only the same quote or the
//    end of the text closes; the quotes stay in the item;
//  - only code points up to U+00FF can be separators or white space;
//  - empty items are dropped.
#pragma once

#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace bytesetasm {

class ItemSplitter {
public:
  ItemSplitter(std::string_view text, std::initializer_list<char32_t> separators,
               std::initializer_list<char32_t> whiteSpace);

  // The next item, as a view into the text; false once the text is used up.
  bool Next(std::string_view& item);

  // Where the scan stands: just behind the separator that ended the last item.
  std::size_t Position() const { return pos_; }

private:
  enum class Kind { Plain, Separator, WhiteSpace, Quote };
  Kind Classify(std::size_t pos, std::size_t& length) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  std::bitset<256> separators_;
  std::bitset<256> whiteSpace_;
};

// The separators and white space of a byte-set literal: comma and not sign,
// blank.
ItemSplitter ByteSetItemSplitter(std::string_view valueText);

} // namespace bytesetasm
