// Splits one line of assembly into tokens; a ';' ends the line's code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bytesetasm::assembler {

enum class TokenKind : std::uint8_t {
  Word,   // letters, digits, '_', '.', '@', '$', '?' not starting with a digit
  Number, // starts with a digit: 12, 0x1F, 1Fh, and also "1to16" inside braces
  Comma,
  Colon,
  Plus,
  Minus,
  Star,
  LeftBracket,
  RightBracket,
  LeftBrace,
  RightBrace,
  LeftParen,
  RightParen,
  End,
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::uint32_t offset = 0; // byte offset in the line
  std::string_view text;
};

// A line's tokens, always closed by an End token.
struct TokenLine {
  static constexpr std::size_t kCapacity = 96;
  // Left unset: Tokenize writes a token before anything reads it, and a line
  // is tokenized once or twice for every instruction assembled.
  TokenLine() {}
  union {
    std::array<Token, kCapacity> tokens;
  };
  std::size_t count = 0;
};

struct TokenizeFailure {
  std::size_t offset = 0; // byte offset of the character that cannot start a token
  std::string_view character;
};

// Fills `out`; false with `failure` set for a character no token starts with or
// a line with more tokens than fit.
bool Tokenize(std::string_view line, TokenLine& out, TokenizeFailure& failure);

// The 1-based column, in code points, of byte `offset` of a UTF-8 line.
int ColumnOf(std::string_view line, std::size_t offset);

} // namespace bytesetasm::assembler
