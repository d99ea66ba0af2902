// Lines as statements: a line's code drops its comment and the blanks after
// it, and a line is parsed at most once; only a kept statement can be asked
// for again.
#include "asm/internal/source_lines.h"
#include "asm/internal/statements.h"
#include "rtl/exception.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace bytesetasm::assembler {
namespace {

TEST(Statements, ACodeIsTheLineBeforeItsCommentWithoutTheBlanksAfterIt) {
  const struct {
    std::string_view line;
    std::string_view code;
  } kCases[] = {
      {"push  ebp", "push  ebp"},
      {"push  ebp ; saved", "push  ebp"},
      {"ret  \t\v\f", "ret"},
      {"  nop", "  nop"}, // blanks in front stay: the listing writes none
      {"; only a comment", ""},
      {"", ""},
      {"top: jmp  top;x", "top: jmp  top"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CodeOf(c.line), c.code) << c.line;
  }
}

TEST(Statements, ALineIsParsedOnceAndAKeptStatementStays) {
  const std::vector<std::string_view> lines = {"push  ebp", "top: jmp  top", "mvo eax, 1"};
  Statements statements(lines);
  EXPECT_TRUE(statements.Parse(0).IsInstruction());
  EXPECT_THROW(statements.Parse(0), Exception);

  const ParsedLine& parsed = statements.Parse(1);
  ASSERT_TRUE(parsed.UsesLabel());
  const ParsedLine& kept = statements.Keep(1);
  EXPECT_EQ(&statements.Parse(1), &kept);
  EXPECT_EQ(&statements.Keep(1), &kept);
  EXPECT_EQ(kept.Labels().size(), 1u);
  EXPECT_EQ(kept.instruction().mnemonic, "jmp");
  ASSERT_FALSE(kept.tokens.empty());
  EXPECT_EQ(kept.tokens.back().kind, TokenKind::End);

  const ParsedLine& failed = statements.Parse(2);
  EXPECT_FALSE(failed.parsed);
  EXPECT_EQ(statements.Error(2, failed.failure).column, 1);
}

TEST(Statements, OnlyTheLineJustParsedCanBeKept) {
  const std::vector<std::string_view> lines = {"nop", "ret"};
  Statements statements(lines);
  EXPECT_THROW(statements.Keep(0), Exception);
  statements.Parse(0);
  statements.Parse(1);
  EXPECT_THROW(statements.Keep(0), Exception);
  EXPECT_NO_THROW(statements.Keep(1));
}

} // namespace
} // namespace bytesetasm::assembler
