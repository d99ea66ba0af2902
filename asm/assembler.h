// Assembly to bytes: the reverse of the listing, for 32-bit x86 in Intel
// syntax.
//
// What the assembler does with a line, stage by stage (Assemble, in
// assembler.cpp, runs them in this order):
//
//  1. Lines (source_lines.h): the text is cut at CR, LF and CR LF. A line's
//     code is what stands before its ';' comment, without trailing blanks;
//     lines are compared and remembered by their code.
//  2. Original (original_code.h), only when the bytes the text was listed
//     from are given: they are listed again and matched line by line
//     (line_diff.h). A line found there is kept: it takes its original
//     instruction's bytes and is not parsed. Whether the original belongs
//     to the text is told by its numbers (original_readings.h and
//     number_readings.h, after the layout): an original that does not
//     belong is an error; a number that reads two ways is warned about. An
//     original of no instructions is none.
//  3. Statements (statements.h, tokenizer.h, parser.h): a line is parsed at
//     most once, when first needed; relative branches (relative_branch.h)
//     and instructions naming labels keep their statement for the later
//     stages.
//  4. Layout: every line read once into its item (layout_items.h): kept
//     bytes, bytes met before for the same code (line_bytes_cache.h), bytes
//     encoded now, or a branch or label user whose bytes wait for addresses;
//     numeric branch targets are bound to the original's instructions. Then
//     relaxation (relaxation.h): labels resolved, without the original the
//     lengths of lines that list alike at several lengths chosen for the
//     numeric targets (length_choice.h, encoding_lengths.h), addresses
//     computed and branches grown from their shortest (or original) form
//     until nothing changes (layout.h holds what these stages share).
//  5. Encoding (line_encoder.h): a statement at its address is encoded by
//     encoder.h (Zydis, then the forms Capstone prints alike and hand
//     encodings); emission (emission.h) does this for the branches and
//     label users at their final addresses, or patches a kept branch's
//     displacement.
//  6. Check (verifier.h): each encoding is decoded by Capstone at its
//     address and kept only when it prints the line's text, or, for a
//     hand-written line, the same instruction; after the layout, every
//     relative branch is decoded once more and must reach the target chosen
//     (branch_check.h).
//  7. Bytes: the items' bytes written in line order (emission.h), the
//     warnings about choices made (reading_warnings.h while reading,
//     layout_warnings.h after) and, with an original, the branch targets to
//     rewrite in the text (target_rewrites.h).
//
// Work goes back to an earlier stage in three places only, each for a
// reason the later stage alone knows: emission encodes a branch or label
// user at its final address, and an encoding of another length than its
// item had sends the layout round relaxation once more (the length is known
// only there); the reading of the numbers may lay the text out a second
// time without the original (only the text's own layout says whether it is
// the listing of other bytes); and a binding failure of a line of the
// user's own asks the same of the text laid out alone, to say which error
// it is.
//
// This header, the error and warning headers and debugger_assembly.h (a
// debugger's listing, its bytes the original) are the assembler's
// interface; the files named above are in asm/internal/, for the assembler
// and its tests only.
//
// User input errors come back as results (the line, the column and the
// reason), never as exceptions.
#pragma once

#include "asm/assembly_error.h"
#include "asm/assembly_warning.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

struct AssemblyOptions {
  std::uint64_t address = 0; // of the first instruction
  // The bytes the text was listed from, at `address`; must outlive the call.
  std::optional<std::span<const std::uint8_t>> original;
  // The original came with the text (a debugger's listing): it belongs to
  // the text however much of it was edited, and is not checked for that.
  bool originalBelongs = false;
  // The user placed the code at `address`. Otherwise a numeric branch
  // target outside the code, with no original, is warned about: its bytes
  // hold only where the code starts at `address`.
  bool placed = false;
};

// A numeric branch target of the text bound to an original instruction that
// now stands elsewhere: where its number is in the source, and the number
// that names the instruction in the new bytes.
struct TargetRewrite {
  std::size_t offset = 0; // in bytes of the source
  std::size_t length = 0;
  std::string number; // as the listing writes it
};

struct AssemblyResult {
  std::vector<std::uint8_t> bytes; // empty when `error` is set
  std::optional<AssemblyError> error;
  std::vector<AssemblyWarning> warnings; // in line order
  // With an original: the targets to rewrite so that the text lists the new
  // bytes and can be assembled again with them as its original.
  std::vector<TargetRewrite> rewrites; // in source order
};

// Assembles `source` (UTF-8; CR, LF and CR LF end lines). Numeric branch
// targets are absolute addresses, except those bound to original lines.
AssemblyResult Assemble(std::string_view source, const AssemblyOptions& options);

// Without an original.
AssemblyResult Assemble(std::string_view source, std::uint64_t address = 0);

// Reads a number as the assembler reads one in a line (decimal, 0x1F, 1Fh,
// $1F, 0b101, 0o777, '_' between digits), for an address given apart from the text.
// False when `text` is no such number or is wider than 64 bits (`overflow`
// tells which).
bool ReadNumber(std::string_view text, std::uint64_t& value, bool& overflow);

// `source` with `rewrites` (from assembling it) made; nothing else changes.
std::string WithRewrites(std::string_view source, const std::vector<TargetRewrite>& rewrites);

// A line of a source, cut as Assemble cuts the text: CR, LF and CR LF each
// end a line, and a line end at the very end starts no further line. The
// lines of errors and warnings count lines so.
struct SourceLine {
  std::string_view text; // in the source, without its line end
  std::size_t next = 0;  // where the next line starts: past the line end
};

// The line that starts at `start` (at most source.size(), where the line is
// empty).
inline SourceLine SourceLineAt(std::string_view source, std::size_t start) {
  std::size_t end = start;
  while (end < source.size() && source[end] != '\n' && source[end] != '\r') {
    ++end;
  }
  std::size_t next = end;
  if (end < source.size()) {
    next += source.compare(end, 2, "\r\n") == 0 ? 2 : 1;
  }
  return SourceLine{source.substr(start, end - start), next};
}

} // namespace bytesetasm::assembler
