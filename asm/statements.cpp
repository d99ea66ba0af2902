/*
 * Parses the lines of a text into one scratch result, FOnce, which the next fresh parse
 * overwrites. Keep copies that result into blocks that stay put as more are added, and Parse then
 * returns the kept copy. FParsedAt holds each line's state: not parsed, used once, or its index
 * among the kept lines.
 */
#include "asm/internal/statements.h"

#include "asm/internal/parser.h"
#include "rtl/exception.h"

#include <algorithm>
#include <string>

namespace bytesetasm::assembler {

const ParsedLine& Statements::Parse(std::size_t i) {
  const std::uint32_t at = FParsedAt[i];
  if (at == kUsedOnce) {
    throw Exception("assembler: line " + std::to_string(i + 1) + " is parsed twice");
  }
  if (at != kNotParsed) {
    return FParsed[at / kBlockLines][at % kBlockLines];
  }
  // Marked before parsing, so that a second Parse without a Keep in between throws, even after a
  // failed parse.
  FParsedAt[i] = kUsedOnce;
  FOnceLine = i;
  FOnce.text = FLines[i];
  FOnce.parsed = ParseStatement(FOnce.text, FTokens, FOnce.statement, FOnce.failure);
  FOnce.tokens = {FTokens.tokens.data(), FTokens.count + 1};
  return FOnce;
}

const ParsedLine& Statements::Keep(std::size_t i) {
  const std::uint32_t at = FParsedAt[i];
  if (at != kUsedOnce && at != kNotParsed) {
    return FParsed[at / kBlockLines][at % kBlockLines];
  }
  // FOnce and FTokens hold only the latest fresh parse, so a line must be kept before another is
  // parsed.
  if (at == kNotParsed || FOnceLine != i) {
    throw Exception("assembler: line " + std::to_string(i + 1) + " is kept but not just parsed");
  }
  if (FParsedCount % kBlockLines == 0) {
    FParsed.push_back(std::make_unique<ParsedLine[]>(kBlockLines));
  }
  FParsedAt[i] = FParsedCount++;
  FOnceLine = SIZE_MAX;
  ParsedLine& kept = FParsed.back()[FParsedAt[i] % kBlockLines];
  kept.text = FOnce.text;
  kept.parsed = FOnce.parsed;
  kept.statement = FOnce.statement;
  kept.failure = FOnce.failure;
  // FOnce.tokens points into FTokens, which the next parse reuses, so the kept line needs its own
  // copy.
  kept.tokens = KeepTokens();
  return kept;
}

std::span<const Token> Statements::KeepTokens() {
  const std::size_t size = FTokens.count + 1; // with the End token
  if (size > FTokenRoom) {
    // A line with more than kBlockTokens tokens gets a block of exactly its size.
    FTokenRoom = std::max(size, kBlockTokens);
    FTokenBlocks.push_back(std::make_unique_for_overwrite<Token[]>(FTokenRoom));
    FTokenEnd = FTokenBlocks.back().get();
  }
  Token* const start = FTokenEnd;
  FTokenEnd = std::copy_n(FTokens.tokens.begin(), size, start);
  FTokenRoom -= size;
  return {start, size};
}

AssemblyError Statements::Error(std::size_t i, const LineFailure& failure) const {
  return AssemblyError{static_cast<int>(i) + 1, ColumnOf(FLines[i], failure.offset),
                       std::string(FLines[i]), failure.reason, std::string(failure.detail)};
}

} // namespace bytesetasm::assembler
