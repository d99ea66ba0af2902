// The assembler's one driver: lays out the lines of a text from their first
// address and gives their bytes.
//
// Each line is read once. A line kept from the original takes the original
// bytes; other statements are encoded once, except those whose bytes depend
// on addresses: relative branches to a label or to an original instruction's
// line (a bound target), and other instructions naming labels. Branches start
// at their original length (kept lines) or their shortest form and only ever
// grow to the near form when their target is out of reach (monotone
// relaxation), so the layout settles after at most as many passes as there
// are such lines. A branch keeps the original bytes where they still list as
// its line, or the original length with a new displacement where that
// reaches. Without labels, bound targets or growing branches one pass sees
// nothing to change.
#pragma once

#include "asm/assembly_error.h"
#include "asm/assembly_warning.h"
#include "asm/original_code.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

// Appends the bytes of `lines` to `out`, the first at `address`; `original`
// may be null. Returns the first error in line order; a numeric branch
// target inside an assembled instruction is a warning, unless that
// instruction is a kept line with its original bytes at its original address.
// A number to rewrite in a line: bytes [offset, offset + length) of line
// `line` become `number`.
struct LineRewrite {
  std::size_t line = 0;
  std::size_t offset = 0;
  std::size_t length = 0;
  std::string number;
};

std::optional<AssemblyError> LayOut(std::span<const std::string_view> lines, std::uint64_t address,
                                    const OriginalCode* original, std::vector<std::uint8_t>& out,
                                    std::vector<AssemblyWarning>& warnings,
                                    std::vector<LineRewrite>& rewrites);

} // namespace bytesetasm::assembler
