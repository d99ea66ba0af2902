#include "asm/internal/tokenizer.h"

#include "asm/internal/source_lines.h"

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
    // End doubles as "no punctuation", which Tokenize turns into a failure.
    return TokenKind::End;
  }
}

// Lets a failure name the whole character: lead byte 0xE2 gives 3. A stray continuation byte
// counts as 1.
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
  out.tokens.clear();
  std::size_t i = 0;
  const std::size_t size = line.size();
  while (i < size) {
    const char c = line[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    if (c == kFullWidthSpace[0] && line.substr(i, kFullWidthSpace.size()) == kFullWidthSpace) {
      i += kFullWidthSpace.size(); // typed by Chinese input methods; the parser warns
      continue;
    }
    if (c == ';') {
      break;
    }
    const std::size_t start = i;
    TokenKind kind = TokenKind::End;
    if (IsWordStart(c) || (c >= '0' && c <= '9')) {
      // $1F is a number, as NASM reads it: a digit right after the '$'.
      const bool dollarNumber =
          c == '$' && i + 1 < size && line[i + 1] >= '0' && line[i + 1] <= '9';
      kind = IsWordStart(c) && !dollarNumber ? TokenKind::Word : TokenKind::Number;
      while (i < size && IsWordPart(line[i])) {
        ++i;
      }
    } else if ((c == '\'' || c == '"') && line.find(c, i + 1) != std::string_view::npos) {
      // 'A', 'ab': a character constant, read as a number.
      kind = TokenKind::Number;
      i = line.find(c, i + 1) + 1;
    } else if (line.substr(i, kFullWidthComma.size()) == kFullWidthComma) {
      kind = TokenKind::Comma;
      i += kFullWidthComma.size();
    } else if (c == '<' && line.find('>', i) != std::string_view::npos) {
      kind = TokenKind::Annotation;
      i = line.find('>', i) + 1;
    } else {
      kind = PunctuationKind(c);
      if (kind == TokenKind::End) {
        failure = {i, line.substr(i, Utf8Length(static_cast<unsigned char>(c)))};
        return false;
      }
      ++i;
    }
    out.tokens.push_back({kind, static_cast<std::uint32_t>(start), line.substr(start, i - start)});
  }
  out.count = out.tokens.size();
  out.tokens.push_back({TokenKind::End, static_cast<std::uint32_t>(i < size ? i : size), {}});
  return true;
}

int ColumnOf(std::string_view line, std::size_t offset) {
  int column = 1;
  for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
    // UTF-8 continuation bytes (10xxxxxx) add no column, so the byte after a leading two-byte
    // character is in column 2. An offset past the end stops at the line's end.
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return column;
}

} // namespace bytesetasm::assembler
