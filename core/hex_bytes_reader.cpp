#include "core/hex_bytes_reader.h"

#include "rtl/hex_digit.h"
#include "rtl/message_quote.h"

namespace bytesetasm {

namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '"';
}

// One item's bytes appended to `bytes`; the problem otherwise.
std::optional<HexBytesProblem> ReadItem(std::string_view item, std::vector<std::uint8_t>& bytes) {
  const bool prefixed =
      item.size() > 2 && (item[0] == '0' || item[0] == '\\') && (item[1] == 'x' || item[1] == 'X');
  if (prefixed) {
    // "\x55\x8B" and "0x55,0x8B" without blanks come as one item: each prefix
    // starts a byte.
    std::size_t at = 0;
    while (at < item.size()) {
      if (item.size() - at < 3 || item[at] != item[0] || (item[at + 1] | 0x20) != 'x') {
        return HexBytesProblem::NotHex;
      }
      at += 2;
      int value = 0;
      std::size_t digits = 0;
      while (at < item.size() && HexDigitValue(item[at]) >= 0) {
        value = value * 16 + HexDigitValue(item[at]);
        ++digits;
        ++at;
      }
      if (digits == 0) {
        return HexBytesProblem::NotHex;
      }
      if (digits > 2) {
        return HexBytesProblem::MoreThanByte;
      }
      bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return std::nullopt;
  }
  for (const char c : item) {
    if (HexDigitValue(c) < 0) {
      return HexBytesProblem::NotHex;
    }
  }
  if (item.size() % 2 != 0) {
    return HexBytesProblem::OddDigits;
  }
  for (std::size_t i = 0; i < item.size(); i += 2) {
    bytes.push_back(
        static_cast<std::uint8_t>(HexDigitValue(item[i]) * 16 + HexDigitValue(item[i + 1])));
  }
  return std::nullopt;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ReadHexBytes(std::string_view text, HexBytesError& error) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  std::size_t line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (IsSeparator(c)) {
      // CR LF is one line break, as a lone CR or LF is.
      line += c == '\n' || (c == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !IsSeparator(text[end])) {
      ++end;
    }
    const std::string_view item = text.substr(at, end - at);
    if (const std::optional<HexBytesProblem> problem = ReadItem(item, bytes)) {
      error = HexBytesError{*problem, line, at, item.size(), std::string(item)};
      return std::nullopt;
    }
    at = end;
  }
  return bytes;
}

std::string EnglishMessage(const HexBytesError& error) {
  std::string message = "line " + std::to_string(error.line) + ": '" + MessageQuote(error.item);
  switch (error.problem) {
  case HexBytesProblem::NotHex:
    message += "' is not hex bytes (write them as 55 8B EC, 558BEC, \\x55\\x8B or 0x55, 0x8B)";
    break;
  case HexBytesProblem::OddDigits:
    message += "' has an odd number of hex digits (two digits a byte)";
    break;
  case HexBytesProblem::MoreThanByte:
    message += "' is more than one byte (0x and \\x take two digits; the order of the bytes "
               "of a wider number is not written)";
    break;
  }
  return message;
}

std::string ChineseMessage(const HexBytesError& error) {
  std::string message = "第 " + std::to_string(error.line) + " 行：'" + MessageQuote(error.item);
  switch (error.problem) {
  case HexBytesProblem::NotHex:
    message += "' 不是十六进制字节（请写成 55 8B EC、558BEC、\\x55\\x8B 或 0x55, 0x8B）";
    break;
  case HexBytesProblem::OddDigits:
    message += "' 的十六进制位数为奇数（每个字节两位）";
    break;
  case HexBytesProblem::MoreThanByte:
    message += "' 超过一个字节（0x 和 \\x 后只写两位；更宽的数的字节顺序未写明）";
    break;
  }
  return message;
}

} // namespace bytesetasm
