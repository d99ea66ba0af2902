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
  bool overflow = false;
  if (!ReadIntelNumber(token.text, value, overflow)) {
    return Fail(token, overflow ? AssemblyErrorReason::NumberOutOfRange
                                : AssemblyErrorReason::InvalidNumber);
  }
  return true;
}

// Signed numbers added to `value` (wrapping, as addresses wrap) up to the
// first token that is no '+' or '-'.
bool Parser::AddNumbers(std::int64_t& value) {
  while (true) {
    std::int64_t term = 0;
    if (!SignedNumber(term)) {
      return false;
    }
    value = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) +
                                      static_cast<std::uint64_t>(term));
    if (Peek().kind != TokenKind::Plus && Peek().kind != TokenKind::Minus) {
      return true;
    }
  }
}

// [+|-] number, as a signed 64-bit value (unsigned values above 2^63 wrap).
bool Parser::SignedNumber(std::int64_t& value) {
  bool negative = false;
  if (Peek().kind == TokenKind::Minus || Peek().kind == TokenKind::Plus) {
    negative = Peek().kind == TokenKind::Minus;
    ++FPos;
  }
  if (Peek().kind != TokenKind::Number) {
    return Fail(Peek());
  }
  std::uint64_t magnitude = 0;
  if (!Number(Peek(), magnitude)) {
    return false;
  }
  ++FPos;
  value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
  return true;
}

} // namespace bytesetasm::assembler
