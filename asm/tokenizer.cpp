#include "asm/tokenizer.h"

namespace bytesetasm::assembler {

namespace {

bool IsWordStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || c == '@' ||
         c == '$' || c == '?';
}

bool IsWordPart(char c) {
  return IsWordStart(c) || (c >= '0' && c <= '9');
}

TokenKind PunctuationKind(char c) {
  switch (c) {
  case ',':
    return TokenKind::Comma;
  case ':':
    return TokenKind::Colon;
  case '+':
    return TokenKind::Plus;
  case '-':
    return TokenKind::Minus;
  case '*':
    return TokenKind::Star;
  case '[':
    return TokenKind::LeftBracket;
  case ']':
    return TokenKind::RightBracket;
  case '{':
    return TokenKind::LeftBrace;
  case '}':
    return TokenKind::RightBrace;
  case '(':
    return TokenKind::LeftParen;
  case ')':
    return TokenKind::RightParen;
  default:
    return TokenKind::End;
  }
}

std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) {
    return 4;
  }
  if (lead >= 0xE0) {
    return 3;
  }
  return lead >= 0xC0 ? 2 : 1;
}

} // namespace

bool Tokenize(std::string_view line, TokenLine& out, TokenizeFailure& failure) {
  out.count = 0;
  std::size_t i = 0;
  const std::size_t size = line.size();
  while (i < size) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') {
      ++i;
      continue;
    }
    if (c == ';') {
      break;
    }
    if (out.count + 1 >= TokenLine::kCapacity) {
      failure = {i, line.substr(i, Utf8Length(static_cast<unsigned char>(c)))};
      return false;
    }
    Token& token = out.tokens[out.count];
    token.offset = static_cast<std::uint32_t>(i);
    const std::size_t start = i;
    if (IsWordStart(c)) {
      token.kind = TokenKind::Word;
      while (i < size && IsWordPart(line[i])) {
        ++i;
      }
    } else if (c >= '0' && c <= '9') {
      token.kind = TokenKind::Number;
      while (i < size && IsWordPart(line[i])) {
        ++i;
      }
    } else {
      token.kind = PunctuationKind(c);
      if (token.kind == TokenKind::End) {
        failure = {i, line.substr(i, Utf8Length(static_cast<unsigned char>(c)))};
        return false;
      }
      ++i;
    }
    token.text = line.substr(start, i - start);
    ++out.count;
  }
  Token& end = out.tokens[out.count];
  end.kind = TokenKind::End;
  end.offset = static_cast<std::uint32_t>(i < size ? i : size);
  end.text = {};
  return true;
}

int ColumnOf(std::string_view line, std::size_t offset) {
  int column = 1;
  for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return column;
}

} // namespace bytesetasm::assembler
