/*
 * Decides how raw input is encoded and yields one UTF-8 view of it. A byte order mark is tested
 * first and sends the bytes through the UTF-16 converter; unmarked input must pass the NUL
 * statistics and then the UTF-8 check. Only converted text lives in the caller's string, so that
 * string must outlive the view. On an error the view is left as it was.
 */
#include "core/input_text.h"

#include "core/utf8.h"

#include <algorithm>
#include <cstdint>

namespace bytesetasm {

namespace {

// The pairs LooksLikeUtf16 looks at: enough to tell, cheap for a huge input.
constexpr std::size_t kSampledPairs = 4096;

// Expects a code point up to 0x10FFFF that is no surrogate, which the converter below ensures.
// U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 after its two-byte mark to UTF-8; the offset of the first unit that
// is not well-formed, counted in bytes of the whole input.
std::optional<std::size_t> Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out) {
  const auto unit = [&](std::size_t at) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<std::uint32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  };
  out.clear();
  // One and a half bytes per unit is an estimate, not a bound: units from U+0800 up take three
  // bytes and can make the string grow.
  out.reserve(bytes.size() / 2 * 3 / 2);
  std::size_t i = 2;
  while (i + 1 < bytes.size()) {
    const std::uint32_t high = unit(i);
    if (high >= 0xDC00 && high <= 0xDFFF) {
      return i;
    }
    if (high >= 0xD800 && high <= 0xDBFF) {
      // The second half of a pair needs bytes i + 2 and i + 3; without both, the lone first half
      // is the error.
      if (i + 3 >= bytes.size()) {
        return i;
      }
      const std::uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) {
        return i;
      }
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
      i += 4;
      continue;
    }
    AppendUtf8(out, high);
    i += 2;
  }
  if (i < bytes.size()) {
    return i; // half a unit at the end
  }
  return std::nullopt;
}

} // namespace

bool LooksLikeUtf16(std::string_view bytes) {
  const std::size_t pairs = std::min(bytes.size() / 2, kSampledPairs);
  std::size_t evenNuls = 0, oddNuls = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    evenNuls += bytes[2 * i] == '\0' ? 1 : 0;
    oddNuls += bytes[2 * i + 1] == '\0' ? 1 : 0;
  }
  const std::size_t more = std::max(evenNuls, oddNuls);
  const std::size_t fewer = std::min(evenNuls, oddNuls);
  // The second test rejects data that is NUL throughout: 10 and 10 in ten pairs passes the first,
  // but 20 < 10 fails.
  return pairs > 0 && 2 * more >= pairs && 2 * fewer < more;
}

std::optional<InputTextError> ReadInputText(std::string_view bytes, std::string& converted,
                                            std::string_view& text) {
  const bool littleEndianMark = bytes.starts_with("\xFF\xFE");
  if (littleEndianMark || bytes.starts_with("\xFE\xFF")) {
    if (const auto bad = Utf16ToUtf8(bytes, !littleEndianMark, converted)) {
      return InputTextError{InputTextProblem::NotUtf16, *bad};
    }
    text = converted;
    return std::nullopt;
  }
  // Must come before the UTF-8 check, which accepts NUL as plain ASCII and would let unmarked
  // UTF-16 Latin text through.
  if (LooksLikeUtf16(bytes)) {
    return InputTextError{InputTextProblem::Utf16WithoutMark};
  }
  if (const auto bad = FindInvalidUtf8(bytes)) {
    return InputTextError{InputTextProblem::NotUtf8, *bad};
  }
  text = WithoutByteOrderMark(bytes);
  return std::nullopt;
}

std::string InputTextErrorMessage(const InputTextError& error, std::string_view name) {
  std::string message(name);
  switch (error.problem) {
  case InputTextProblem::NotUtf8:
    message += " is not UTF-8 text (invalid byte at offset " + std::to_string(error.offset) + ")";
    break;
  case InputTextProblem::NotUtf16:
    message +=
        " is not UTF-16 text (invalid code unit at offset " + std::to_string(error.offset) + ")";
    break;
  case InputTextProblem::Utf16WithoutMark:
    message += " is not UTF-8 text: it looks like UTF-16 (saved as \"Unicode\"?) without a byte "
               "order mark; save it as UTF-8, or as UTF-16 with the mark";
    break;
  }
  return message;
}

} // namespace bytesetasm
