/*
 * Validates in one forward scan that steps over whole sequences, so a reported offset is that of a
 * lead byte or a stray byte, not of the bad byte inside a sequence.
 */
#include "core/utf8.h"

#include <cstdint>
#include <cstring>

namespace bytesetasm {

std::optional<std::size_t> FindInvalidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      // Text is mostly ASCII, which is checked eight bytes at a time.
      ++i;
      std::uint64_t word;
      while (i + sizeof word <= n) {
        // Copied because p + i may not be aligned for a 64-bit read.
        std::memcpy(&word, p + i, sizeof word);
        // A set top bit in one of the eight bytes hands them back to the outer loop, which goes
        // byte by byte up to it.
        if ((word & 0x8080808080808080u) != 0) {
          break;
        }
        i += sizeof word;
      }
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) {
        low = 0xA0; // no overlong forms
      } else if (c == 0xED) {
        high = 0x9F; // no surrogates
      }
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) {
        low = 0x90;
      } else if (c == 0xF4) {
        high = 0x8F; // nothing above U+10FFFF
      }
    } else {
      return i;
    }
    // The length test comes first and keeps p[i + 1] and the loop below inside the text.
    if (i + length > n || p[i + 1] < low || p[i + 1] > high) {
      return i;
    }
    for (std::size_t k = 2; k < length; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) {
        return i;
      }
    }
    i += length;
  }
  return std::nullopt;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (text.starts_with(kMark)) {
    text.remove_prefix(kMark.size());
  }
  return text;
}

} // namespace bytesetasm
