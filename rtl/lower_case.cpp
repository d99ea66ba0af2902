/*
 * Lowers text one code point at a time. LowerCaseUtf8 walks the bytes, lets Decode read the
 * character at the current position, looks it up through LowerCase in a constant sorted table, and
 * lets Encode write a changed character back as UTF-8. The length Decode reports steers the walk:
 * 0 means that no character starts there, and the single byte is copied through. Apart from the
 * constant table, no state is shared.
 */
#include "rtl/lower_case.h"

#include <array>
#include <cstdint>

namespace bytesetasm {

namespace {

// A run of capital letters [first, last] whose lower case lies `delta` away.
// With `alternate`, only every second code point from `first` on is a
// capital (each followed by its lower case), as in most of Latin
// Extended-A/B and Cyrillic.
struct CaseRun {
  char32_t first;
  char32_t last;
  // Signed, because a lower case letter can lie below its capital: U+0178 is 376, and 376 - 121 =
  // 255 gives U+00FF.
  std::int32_t delta;
  // Parity counts from `first`, not from zero, so a run may start on an odd code point, as 0x0139
  // does.
  bool alternate;
};

// Sorted by `first`; from the Unicode character database's simple lowercase
// mappings.
constexpr std::array kRuns = {
    CaseRun{0x0041, 0x005A, 32, false},    CaseRun{0x00C0, 0x00D6, 32, false},
    CaseRun{0x00D8, 0x00DE, 32, false},    CaseRun{0x0100, 0x012E, 1, true},
    CaseRun{0x0130, 0x0130, -199, false},  CaseRun{0x0132, 0x0136, 1, true},
    CaseRun{0x0139, 0x0147, 1, true},      CaseRun{0x014A, 0x0176, 1, true},
    CaseRun{0x0178, 0x0178, -121, false},  CaseRun{0x0179, 0x017D, 1, true},
    CaseRun{0x0181, 0x0181, 210, false},   CaseRun{0x0182, 0x0184, 1, true},
    CaseRun{0x0186, 0x0186, 206, false},   CaseRun{0x0187, 0x0187, 1, false},
    CaseRun{0x0189, 0x018A, 205, false},   CaseRun{0x018B, 0x018B, 1, false},
    CaseRun{0x018E, 0x018E, 79, false},    CaseRun{0x018F, 0x018F, 202, false},
    CaseRun{0x0190, 0x0190, 203, false},   CaseRun{0x0191, 0x0191, 1, false},
    CaseRun{0x0193, 0x0193, 205, false},   CaseRun{0x0194, 0x0194, 207, false},
    CaseRun{0x0196, 0x0196, 211, false},   CaseRun{0x0197, 0x0197, 209, false},
    CaseRun{0x0198, 0x0198, 1, false},     CaseRun{0x019C, 0x019C, 211, false},
    CaseRun{0x019D, 0x019D, 213, false},   CaseRun{0x019F, 0x019F, 214, false},
    CaseRun{0x01A0, 0x01A4, 1, true},      CaseRun{0x01A6, 0x01A6, 218, false},
    CaseRun{0x01A7, 0x01A7, 1, false},     CaseRun{0x01A9, 0x01A9, 218, false},
    CaseRun{0x01AC, 0x01AC, 1, false},     CaseRun{0x01AE, 0x01AE, 218, false},
    CaseRun{0x01AF, 0x01AF, 1, false},     CaseRun{0x01B1, 0x01B2, 217, false},
    CaseRun{0x01B3, 0x01B5, 1, true},      CaseRun{0x01B7, 0x01B7, 219, false},
    CaseRun{0x01B8, 0x01B8, 1, false},     CaseRun{0x01BC, 0x01BC, 1, false},
    CaseRun{0x01C4, 0x01C4, 2, false},     CaseRun{0x01C5, 0x01C5, 1, false},
    CaseRun{0x01C7, 0x01C7, 2, false},     CaseRun{0x01C8, 0x01C8, 1, false},
    CaseRun{0x01CA, 0x01CA, 2, false},     CaseRun{0x01CB, 0x01DB, 1, true},
    CaseRun{0x01DE, 0x01EE, 1, true},      CaseRun{0x01F1, 0x01F1, 2, false},
    CaseRun{0x01F2, 0x01F4, 1, true},      CaseRun{0x01F6, 0x01F6, -97, false},
    CaseRun{0x01F7, 0x01F7, -56, false},   CaseRun{0x01F8, 0x021E, 1, true},
    CaseRun{0x0220, 0x0220, -130, false},  CaseRun{0x0222, 0x0232, 1, true},
    CaseRun{0x023A, 0x023A, 10795, false}, CaseRun{0x023B, 0x023B, 1, false},
    CaseRun{0x023D, 0x023D, -163, false},  CaseRun{0x023E, 0x023E, 10792, false},
    CaseRun{0x0241, 0x0241, 1, false},     CaseRun{0x0243, 0x0243, -195, false},
    CaseRun{0x0244, 0x0244, 69, false},    CaseRun{0x0245, 0x0245, 71, false},
    CaseRun{0x0246, 0x024E, 1, true},      CaseRun{0x0370, 0x0372, 1, true},
    CaseRun{0x0376, 0x0376, 1, false},     CaseRun{0x037F, 0x037F, 116, false},
    CaseRun{0x0386, 0x0386, 38, false},    CaseRun{0x0388, 0x038A, 37, false},
    CaseRun{0x038C, 0x038C, 64, false},    CaseRun{0x038E, 0x038F, 63, false},
    CaseRun{0x0391, 0x03A1, 32, false},    CaseRun{0x03A3, 0x03AB, 32, false},
    CaseRun{0x03CF, 0x03CF, 8, false},     CaseRun{0x03D8, 0x03EE, 1, true},
    CaseRun{0x03F4, 0x03F4, -60, false},   CaseRun{0x03F7, 0x03F7, 1, false},
    CaseRun{0x03F9, 0x03F9, -7, false},    CaseRun{0x03FA, 0x03FA, 1, false},
    CaseRun{0x03FD, 0x03FF, -130, false},  CaseRun{0x0400, 0x040F, 80, false},
    CaseRun{0x0410, 0x042F, 32, false},    CaseRun{0x0460, 0x0480, 1, true},
    CaseRun{0x048A, 0x04BE, 1, true},      CaseRun{0x04C0, 0x04C0, 15, false},
    CaseRun{0x04C1, 0x04CD, 1, true},      CaseRun{0x04D0, 0x052E, 1, true},
};

// The UTF-8 character at text[pos]: its code point and length, or length 0
// when the bytes there do not form one.
char32_t Decode(std::string_view text, std::size_t pos, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  // Continuation bytes (0x80 to 0xBF) cannot lead. 0xC0 and 0xC1 could only start overlong forms,
  // and leads from 0xF5 up would pass U+10FFFF.
  length = lead < 0x80                    ? 1
           : lead >= 0xC2 && lead <= 0xDF ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 0;
  // This must come before the loop below, which reads up to text[pos + length - 1] without a
  // further bounds check.
  if (length == 0 || pos + length > text.size()) {
    length = 0;
    return 0;
  }
  // The shift leaves just the payload bits of the lead byte: mask 0x1F for two bytes, 0x0F for
  // three, 0x07 for four.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      length = 0;
      return 0;
    }
    // Each continuation byte adds six bits. For C3 84 the lead gives 3, and (3 << 6) | 4 = 0xC4.
    c = (c << 6) | (next & 0x3F);
  }
  // An overlong form is not a character.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused. The value returned can
  // still be non-zero then, so callers must test `length`, not the result.
  if (c < kSmallest[length]) {
    length = 0;
  }
  return c;
}

// Appends `c` in its shortest form, the one Decode accepts. The result can be longer than the
// source character: U+023A takes two bytes, its lower case U+2C65 takes three (E2 B1 A5).
void Encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

} // namespace

char32_t LowerCase(char32_t c) {
  for (const CaseRun& run : kRuns) {
    // Stopping here relies on the table's order; a run added out of place would hide itself or
    // others from the scan.
    if (c < run.first) {
      break;
    }
    // U+0102 is 2 past 0x0100 and becomes U+0103; U+0101 is 1 past it, already lower case, and
    // falls through to be returned unchanged.
    if (c <= run.last && (!run.alternate || (c - run.first) % 2 == 0)) {
      // The sum is signed so that a negative delta works: 0x0130 is 304, and 304 - 199 = 105 is a
      // plain "i".
      return static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta);
    }
  }
  return c;
}

std::string LowerCaseUtf8(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t length = 0;
    const char32_t c = Decode(text, pos, length);
    // Only one byte is skipped, so a valid character right after a broken sequence is still found,
    // and the loop still moves on.
    if (length == 0) {
      lower += text[pos++];
      continue;
    }
    const char32_t lowered = LowerCase(c);
    if (lowered == c) {
      lower.append(text.substr(pos, length));
    } else {
      Encode(lowered, lower);
    }
    pos += length;
  }
  return lower;
}

} // namespace bytesetasm
