#include "core/byte_formats.h"

#include "core/byte_set_format.h"

namespace bytesetasm {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Each byte as two upper-case hex digits after `prefix`, `between` the bytes.
std::string HexItems(std::span<const std::uint8_t> bytes, std::string_view prefix,
                     std::string_view between) {
  std::string text;
  text.reserve(bytes.size() * (prefix.size() + 2 + between.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) {
      text += between;
    }
    text += prefix;
    text += kHexDigits[bytes[i] >> 4];
    text += kHexDigits[bytes[i] & 0xF];
  }
  return text;
}

struct FormatName {
  std::string_view name;
  ByteFormat format;
};

constexpr FormatName kNames[] = {
    {"e", ByteFormat::ByteSet},    {"hex", ByteFormat::Hex},          {"c", ByteFormat::CString},
    {"array", ByteFormat::CArray}, {"置入代码", ByteFormat::PutCode},
};

} // namespace

std::optional<ByteFormat> ByteFormatNamed(std::string_view name) {
  for (const FormatName& entry : kNames) {
    if (entry.name == name) {
      return entry.format;
    }
  }
  return std::nullopt;
}

std::string ByteFormatNames() {
  std::string names;
  for (const FormatName& entry : kNames) {
    names += names.empty() ? "" : ", ";
    names += entry.name;
  }
  return names;
}

std::string FormatBytes(std::span<const std::uint8_t> bytes, ByteFormat format) {
  switch (format) {
  case ByteFormat::ByteSet:
    return FormatByteSet(bytes);
  case ByteFormat::Hex:
    return HexItems(bytes, "", " ");
  case ByteFormat::CString: {
    std::string text = HexItems(bytes, "\\x", "");
    text.insert(text.begin(), '"');
    text += '"';
    return text;
  }
  case ByteFormat::CArray:
    return HexItems(bytes, "0x", ", ");
  case ByteFormat::PutCode:
    return std::string("置入代码 (").append(FormatByteSet(bytes)).append(")");
  }
  return {};
}

} // namespace bytesetasm
