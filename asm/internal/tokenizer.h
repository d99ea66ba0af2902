// Splits one line of assembly into tokens; a ';' ends the line's code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

enum class TokenKind : std::uint8_t {
  Word,   // letters, digits, '_', '.', '@', '$', '?' not starting with a digit
  Number, // starts with a digit or "$digit": 12, 0x1F, 1Fh, $1F, and "1to16" inside braces;
          // or a character constant in quotes: 'A', "ab"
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
  // "<name+0x10>": the symbol GNU objdump prints after an address.
  Annotation,
  End,
};

// The blank and the comma of Chinese input methods' full width (U+3000,
// U+FF0C), read as a blank and a comma; the parser warns where they stand.
inline constexpr std::string_view kFullWidthSpace = "\u3000";
inline constexpr std::string_view kFullWidthComma = "\uFF0C";
// Both in one line: the warning names the two.
inline constexpr std::string_view kFullWidthSpaceAndComma = "\u3000\uFF0C";

struct Token {
  TokenKind kind = TokenKind::End;
  std::uint32_t offset = 0; // byte offset in the line
  std::string_view text;
};

// A line's tokens, always closed by an End token: `count` tokens and the End
// token after them. A line may hold any number of tokens; reused, a TokenLine
// keeps its room.
struct TokenLine {
  std::vector<Token> tokens;
  std::size_t count = 0;
};

struct TokenizeFailure {
  std::size_t offset = 0; // byte offset of the character that cannot start a token
  std::string_view character;
};

// Fills `out`; false with `failure` set for a character no token starts with.
bool Tokenize(std::string_view line, TokenLine& out, TokenizeFailure& failure);

// The 1-based column, in code points, of byte `offset` of a UTF-8 line.
int ColumnOf(std::string_view line, std::size_t offset);

} // namespace bytesetasm::assembler
