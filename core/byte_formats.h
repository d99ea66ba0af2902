// The ways bytes are written out for the people who put them somewhere:
// Easy Language's byte-set literal (byte_set_format.h), the statement that
// puts machine code into an Easy Language program, a hex dump as debuggers
// show one, a C string and the items of a C array.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bytesetasm {

enum class ByteFormat {
  ByteSet, // e:        { 85, 139, 236 }
  Hex,     // hex:      55 8B EC
  CString, // c:        "\x55\x8B\xEC"
  CArray,  // array:    0x55, 0x8B, 0xEC
  PutCode, // 置入代码: 置入代码 ({ 85, 139, 236 })
};

// The format a name on the command line ("e", "hex", "c", "array",
// "置入代码") stands for.
std::optional<ByteFormat> ByteFormatNamed(std::string_view name);

// The names ByteFormatNamed reads, for messages: "e, hex, c, array, 置入代码".
std::string ByteFormatNames();

std::string FormatBytes(std::span<const std::uint8_t> bytes, ByteFormat format);

} // namespace bytesetasm
