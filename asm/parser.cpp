// Statements: a line's labels, then nothing, data or an instruction
// (parser_instruction.cpp; parser.h gives the order).
#include "asm/internal/parser.h"

#include "asm/internal/lower_case.h"
#include "asm/internal/mnemonics.h"
#include "asm/internal/parser_state.h"
#include "asm/internal/prefix_words.h"
#include "asm/internal/registers.h"
#include "asm/internal/size_words.h"
#include "asm/internal/source_lines.h"

#include <optional>

namespace bytesetasm::assembler {

namespace {

std::optional<std::uint8_t> LonePrefixByte(std::string_view word) {
  if (const std::optional<std::uint8_t> byte = RawPrefixByte(word)) {
    return byte;
  }
  switch (PrefixWordBits(word)) {
  case kPrefixLock:
    return 0xF0;
  case kPrefixRep:
    return 0xF3;
  case kPrefixRepne:
    return 0xF2;
  default:
    return std::nullopt;
  }
}

} // namespace

void Parser::Labels(assembler::Statement& out) {
  out.labels.clear();
  while (Peek().kind == TokenKind::Word && Peek(1).kind == TokenKind::Colon) {
    out.labels.push_back({Peek().text, Peek().offset});
    FPos += 2;
  }
}

bool Parser::Statement(assembler::Statement& out) {
  out.kind = StatementKind::Empty;
  out.data.clear();
  out.readings.clear();
  FReadings = &out.readings;
  NoteFullWidth();
  Labels(out);
  if (!UsualLabelNames(out)) {
    return false;
  }
  if (Peek().kind == TokenKind::End) {
    return true;
  }
  if (Peek().kind == TokenKind::LeftBrace) {
    out.kind = StatementKind::Instruction; // a pseudo-prefix: {evex} vmovd ...
    return Instruction(out.instruction);
  }
  if (Peek().kind != TokenKind::Word) {
    return Fail(Peek());
  }
  char buffer[32];
  const std::string_view word = ToLower(Peek().text, buffer);
  if (word == ".byte" || word == "db") {
    out.kind = StatementKind::Data;
    ++FPos;
    return DataList(out.data);
  }
  if (Peek(1).kind == TokenKind::End) {
    // A prefix on a line of its own, as ndisasm prints one that nothing
    // follows: its byte.
    if (const std::optional<std::uint8_t> byte = LonePrefixByte(word)) {
      out.kind = StatementKind::Data;
      out.data.push_back(*byte);
      ++FPos;
      return true;
    }
  }
  out.kind = StatementKind::Instruction;
  return Instruction(out.instruction);
}

// A full-width blank or comma in the line's code, once a line, naming the
// ones the line has.
void Parser::NoteFullWidth() {
  const std::string_view code = FLine.substr(0, FTokens.tokens[FTokens.count].offset);
  const std::size_t space = code.find(kFullWidthSpace);
  const std::size_t comma = code.find(kFullWidthComma);
  if (space == std::string_view::npos && comma == std::string_view::npos) {
    return;
  }
  const std::string_view seen = comma == std::string_view::npos   ? kFullWidthSpace
                                : space == std::string_view::npos ? kFullWidthComma
                                                                  : kFullWidthSpaceAndComma;
  FReadings->push_back(
      {ReadingKind::FullWidth, static_cast<std::uint32_t>(std::min(space, comma)), seen});
}

// A label named like a word the operands read otherwise would never be
// the label where it is used: jmp eax after eax: is a jump to the register.
bool Parser::UsualLabelNames(const assembler::Statement& out) {
  for (const LabelRef& label : out.labels) {
    char buffer[32];
    const std::string_view name = ToLower(label.name, buffer);
    const bool reserved =
        label.name.size() < sizeof buffer &&
        (FindRegister(name) != ZYDIS_REGISTER_NONE || name == "st" || SizeWordBytes(name) ||
         name == "ptr" || name == "offset" || name == "short" || name == "near" || name == "far" ||
         name == "strict" || PrefixWordBits(name) != 0 || RawPrefixByte(name) ||
         FindMnemonic(name) != nullptr);
    if (reserved) {
      FFailure = {label.offset, AssemblyErrorReason::ReservedLabelName, label.name};
      return false;
    }
  }
  return true;
}

bool Parser::DataList(std::vector<std::uint8_t>& data) {
  while (true) {
    const Token& first = Peek();
    if (first.kind == TokenKind::Number && (first.text[0] == '\'' || first.text[0] == '"') &&
        (Peek(1).kind == TokenKind::Comma || Peek(1).kind == TokenKind::End)) {
      // db 'abc': the characters' bytes, as NASM writes them.
      data.insert(data.end(), first.text.begin() + 1, first.text.end() - 1);
      ++FPos;
      if (Peek().kind == TokenKind::End) {
        return true;
      }
      if (!Expect(TokenKind::Comma)) {
        return false;
      }
      continue;
    }
    std::int64_t value = 0;
    if (!SignedNumber(value)) {
      return false;
    }
    if (value < -128 || value > 255) {
      // The value as written, with its sign.
      const Token& digits = FTokens.tokens[FPos - 1];
      const std::string_view written(
          first.text.data(),
          static_cast<std::size_t>(digits.text.data() + digits.text.size() - first.text.data()));
      FFailure = {first.offset, AssemblyErrorReason::NumberOutOfRange, written};
      return false;
    }
    data.push_back(static_cast<std::uint8_t>(value));
    if (Peek().kind == TokenKind::End) {
      return true;
    }
    if (!Expect(TokenKind::Comma)) {
      return false;
    }
  }
}

bool ParseStatement(std::string_view line, Statement& out, LineFailure& failure) {
  // Kept from line to line, so that its room is allocated once.
  thread_local TokenLine tokens;
  return ParseStatement(line, tokens, out, failure);
}

bool ParseStatement(std::string_view line, TokenLine& tokens, Statement& out,
                    LineFailure& failure) {
  out.kind = StatementKind::Empty;
  out.labels.clear();
  TokenizeFailure tokenFailure;
  if (!Tokenize(line, tokens, tokenFailure)) {
    failure = {static_cast<std::uint32_t>(tokenFailure.offset),
               AssemblyErrorReason::UnexpectedCharacter, tokenFailure.character};
    // The labels in front of the character still count (see Statement).
    TokenizeFailure ignored;
    if (Tokenize(line.substr(0, tokenFailure.offset), tokens, ignored)) {
      LineFailure labelFailure;
      Parser(line, tokens, labelFailure).Labels(out);
    }
    return false;
  }
  return Parser(line, tokens, failure).Statement(out);
}

} // namespace bytesetasm::assembler
