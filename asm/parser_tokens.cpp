// The tokens and numbers every step of the parser reads, and how a step
// fails.
#include "asm/internal/intel_number.h"
#include "asm/internal/parser_state.h"

namespace bytesetasm::assembler {

bool Parser::Fail(const Token& token, AssemblyErrorReason reason) {
  FFailure = {token.offset, reason, token.text};
  return false;
}

// Unexpected: the tokens from `open` to `close` as written ({k9}, {disp9}).
bool Parser::FailWhole(const Token& open, const Token& close) {
  FFailure = {open.offset, AssemblyErrorReason::UnexpectedToken,
              std::string_view(open.text.data(),
                               static_cast<std::size_t>(close.text.data() + 1 - open.text.data()))};
  return false;
}

bool Parser::Expect(TokenKind kind) {
  if (Peek().kind != kind) {
    return Fail(Peek());
  }
  ++FPos;
  return true;
}

bool Parser::Number(const Token& token, std::uint64_t& value) {
  if (token.text.front() == '"') {
    // GNU as reads "a" as the name of a symbol, NASM as a character: only a
    // db list takes it (db "ab", 0).
    return Fail(token);
  }
  if (token.text.front() == '\'') {
    return CharacterConstant(token, value);
  }
  NoteLeadingZero(token);
  bool overflow = false;
  if (!ReadIntelNumber(token.text, value, overflow)) {
    return Fail(token, overflow ? AssemblyErrorReason::NumberOutOfRange
                                : AssemblyErrorReason::InvalidNumber);
  }
  return true;
}

// 'A' and 'ab' as NASM reads them: the characters' bytes, the first one
// lowest (GNU as takes the one-character form alike).
bool Parser::CharacterConstant(const Token& token, std::uint64_t& value) {
  const std::string_view chars = token.text.substr(1, token.text.size() - 2);
  if (chars.empty() || chars.size() > 8) {
    return Fail(token, AssemblyErrorReason::InvalidNumber);
  }
  value = 0;
  for (std::size_t i = chars.size(); i-- > 0;) {
    value = value << 8 | static_cast<unsigned char>(chars[i]);
  }
  return true;
}

// 0777 is decimal here, as NASM reads it; GNU as reads octal.
void Parser::NoteLeadingZero(const Token& token) {
  const std::string_view text = token.text;
  if (text.size() > 1 && text[0] == '0' && text[1] >= '0' && text[1] <= '9' && text.back() != 'h' &&
      text.back() != 'H' && FReadings != nullptr) {
    FReadings->push_back({ReadingKind::LeadingZero, token.offset, text});
  }
}

// A sum of products of signed numbers added to `value` (wrapping, as
// addresses wrap): 4, -8, 2*3+1, (2+3)*4, 'A'.
bool Parser::AddNumbers(std::int64_t& value) {
  while (true) {
    std::int64_t term = 0;
    if (!Product(term)) {
      return false;
    }
    value = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) +
                                      static_cast<std::uint64_t>(term));
    if (Peek().kind != TokenKind::Plus && Peek().kind != TokenKind::Minus) {
      return true;
    }
  }
}

// One value of a data list: a sum as AddNumbers reads it.
bool Parser::SignedNumber(std::int64_t& value) {
  value = 0;
  return AddNumbers(value);
}

// factor * factor ...
bool Parser::Product(std::int64_t& value) {
  if (!Factor(value)) {
    return false;
  }
  while (Peek().kind == TokenKind::Star) {
    ++FPos;
    std::int64_t factor = 0;
    if (!Factor(factor)) {
      return false;
    }
    value = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) *
                                      static_cast<std::uint64_t>(factor));
  }
  return true;
}

// [+|-] number, or [+|-] ( sum ), as a signed 64-bit value (unsigned values
// above 2^63 wrap).
bool Parser::Factor(std::int64_t& value) {
  bool negative = false;
  while (Peek().kind == TokenKind::Minus || Peek().kind == TokenKind::Plus) {
    negative = negative != (Peek().kind == TokenKind::Minus);
    ++FPos;
  }
  std::uint64_t magnitude = 0;
  if (Peek().kind == TokenKind::LeftParen) {
    ++FPos;
    std::int64_t inner = 0;
    if (!AddNumbers(inner) || !Expect(TokenKind::RightParen)) {
      return false;
    }
    magnitude = static_cast<std::uint64_t>(inner);
  } else {
    if (Peek().kind != TokenKind::Number) {
      return Fail(Peek());
    }
    if (!Number(Peek(), magnitude)) {
      return false;
    }
    ++FPos;
  }
  value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
  return true;
}

} // namespace bytesetasm::assembler
