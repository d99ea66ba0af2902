// Reads the values of a byte-set literal into bytes: the value text (see
// ValueText) is split into items (see ByteSetItemSplitter) and each item is
// read as a 32-bit integer whose low 8 bits become one byte. Any number of
// items is read. The first item that is not an integer raises EConvertError
// with "'<item>' is not a valid integer value".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace bytesetasm {

// Reads the items of an already extracted value text.
std::vector<std::uint8_t> ReadByteSetValues(std::string_view valueText);

// ReadByteSetValues(ValueText(literal)).
std::vector<std::uint8_t> ReadByteSet(std::string_view literal);

// Where an item stands in the text it was read from: its first byte and its
// length in bytes.
struct ByteSetItemPlace {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// The place in `literal` of the item that ReadByteSet names in its error, or
// nothing when every item reads. It splits the literal again from the start,
// so it costs as much as the reading: call it after an error.
std::optional<ByteSetItemPlace> FindInvalidByteSetItem(std::string_view literal);

} // namespace bytesetasm
