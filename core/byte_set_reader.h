// Reads the values of a byte-set literal into bytes: the value text (see
// ValueText) is split into items (see ByteSetItemSplitter) and each item is
// read as a 32-bit integer whose low 8 bits become one byte. Any number of
// items is read. The first item that is not an integer raises EConvertError
// with "'<item>' is not a valid integer value".
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace bytesetasm {

// Reads the items of an already extracted value text.
std::vector<std::uint8_t> ReadByteSetValues(std::string_view valueText);

// ReadByteSetValues(ValueText(literal)).
std::vector<std::uint8_t> ReadByteSet(std::string_view literal);

} // namespace bytesetasm
