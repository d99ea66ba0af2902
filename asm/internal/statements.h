// The lines of a text as statements: each line parsed at most once, when a
// stage first needs it. Lines that keep their original bytes
// (original_code.h) or whose code was assembled before (line_bytes_cache.h)
// are never parsed. Reading (layout_items.h) uses most statements once and
// keeps those that later stages may encode again (relaxation.h,
// emission.h): instructions naming labels and relative branches whose
// address or target may still move. Only kept statements take memory past
// their line.
#pragma once

#include "asm/assembly_error.h"
#include "asm/internal/instruction.h"
#include "asm/internal/line_failure.h"
#include "asm/internal/tokenizer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

// One line parsed: its statement, or why it does not parse (then the labels
// in front of the fault are in the statement), and the tokens it was read
// from, closed by an End token. Views point into the line.
struct ParsedLine {
  std::string_view text; // the whole line
  bool parsed = false;
  Statement statement;
  LineFailure failure;
  std::span<const Token> tokens;

  bool IsInstruction() const { return parsed && statement.kind == StatementKind::Instruction; }
  const Instruction& instruction() const { return statement.instruction; }
  // The labels the line defines.
  std::span<const LabelRef> Labels() const { return statement.labels; }
  bool UsesLabel() const { return IsInstruction() && statement.instruction.HasLabel(); }
};

class Statements {
public:
  // `lines` must outlive the object.
  explicit Statements(std::span<const std::string_view> lines)
      : FLines(lines), FParsedAt(lines.size(), kNotParsed) {}

  std::size_t Count() const { return FLines.size(); }
  std::string_view Line(std::size_t i) const { return FLines[i]; }

  // Line `i` parsed, valid until the next call, or for the life of the
  // object once kept. Raises Exception for a line parsed before whose
  // statement was not kept: nothing parses a line twice.
  const ParsedLine& Parse(std::size_t i);

  // Keeps the statement of line `i`, the last one parsed (or kept before).
  const ParsedLine& Keep(std::size_t i);

  // The error at byte `failure.offset` of line `i`: its number and column.
  AssemblyError Error(std::size_t i, const LineFailure& failure) const;

private:
  static constexpr std::uint32_t kNotParsed = UINT32_MAX;
  static constexpr std::uint32_t kUsedOnce = UINT32_MAX - 1;

  // Kept statements and their tokens lie in blocks that never move, so that
  // what Keep returns stays valid, with one allocation for many lines.
  static constexpr std::size_t kBlockLines = 64;
  static constexpr std::size_t kBlockTokens = 4096;

  std::span<const Token> KeepTokens();

  std::span<const std::string_view> FLines;
  // By line: kNotParsed, kUsedOnce, or its number among the kept statements.
  std::vector<std::uint32_t> FParsedAt;
  std::vector<std::unique_ptr<ParsedLine[]>> FParsed;
  std::uint32_t FParsedCount = 0; // statements kept
  ParsedLine FOnce;               // the last line parsed, unless kept
  std::size_t FOnceLine = SIZE_MAX;
  std::vector<std::unique_ptr<Token[]>> FTokenBlocks;
  Token* FTokenEnd = nullptr; // past the last token kept
  std::size_t FTokenRoom = 0; // tokens free after it in the last block
  TokenLine FTokens;          // room for the line being parsed
};

} // namespace bytesetasm::assembler
