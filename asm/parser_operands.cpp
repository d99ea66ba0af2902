// One operand of an instruction: its size words, then a register, a memory
// operand (parser_memory.cpp), a far pointer or an immediate, and the
// AVX-512 decorations after it.
#include "asm/internal/intel_number.h"
#include "asm/internal/lower_case.h"
#include "asm/internal/parser_state.h"
#include "asm/internal/registers.h"
#include "asm/internal/size_words.h"

#include <string>

namespace bytesetasm::assembler {

namespace {

// Adds the decoration `word` (lower case) to `op`; false when it is none, is
// there already, or may not stand `alone` after the operands.
bool AddDecoration(Operand& op, std::string_view word, bool alone) {
  const ZydisRegister mask = FindRegister(word);
  if (mask != ZYDIS_REGISTER_NONE && ZydisRegisterGetClass(mask) == ZYDIS_REGCLASS_MASK) {
    const bool fits = !alone && op.mask == ZYDIS_REGISTER_NONE;
    op.mask = mask;
    return fits;
  }
  if (word == "z") {
    const bool fits = !alone && !op.zeroing;
    op.zeroing = true;
    return fits;
  }
  if (word == "sae") {
    const bool fits = !op.sae;
    op.sae = true;
    return fits;
  }
  if (word == "rn-sae" || word == "rd-sae" || word == "ru-sae" || word == "rz-sae") {
    const bool fits = !op.sae;
    op.sae = true;
    op.rounding = word[1] == 'n'   ? ZYDIS_ROUNDING_MODE_RN
                  : word[1] == 'd' ? ZYDIS_ROUNDING_MODE_RD
                  : word[1] == 'u' ? ZYDIS_ROUNDING_MODE_RU
                                   : ZYDIS_ROUNDING_MODE_RZ;
    return fits;
  }
  if (word == "1to2" || word == "1to4" || word == "1to8" || word == "1to16" || word == "1to32" ||
      word == "1to64") {
    const bool fits = !alone && op.broadcast == 0;
    op.broadcast = static_cast<std::uint8_t>(std::stoi(std::string(word.substr(3))));
    return fits;
  }
  return false;
}

} // namespace

// The steps in the order they are tried; the size words come first, and an
// operand they start must be memory or, NASM's way, an immediate. Flattened:
// as calls, the small steps would cost a tenth of the parser's time.
[[gnu::flatten]] bool Parser::OperandAt(Operand& op) {
  op = Operand{};
  op.offset = Peek().offset;
  char buffer[32];
  const std::string_view word = LeadingWord(buffer);
  if (const std::size_t words = FarPointerWords(word)) {
    return FarMemory(op, words, word == "word");
  }
  if (word == "offset") {
    return AddressOf(op);
  }
  if (word == "far" && Peek(1).kind != TokenKind::LeftBracket) {
    // GNU as' jmp far ptr 0x10:0x20: the far pointer the operand is anyway.
    ++FPos;
    if (Peek().kind == TokenKind::Word && Peek().text.size() == 3 &&
        ToLower(Peek().text, buffer) == "ptr") {
      ++FPos;
    }
    if (Peek().kind != TokenKind::Number || Peek(1).kind != TokenKind::Colon) {
      return Fail(Peek());
    }
    return FarPointer(op);
  }
  BranchWidth(op, word);
  const bool strict = StrictWord();
  const bool sized = SizeWords(op);
  if (Peek().kind == TokenKind::LeftBrace && Peek(3).kind == TokenKind::Comma && !sized) {
    return MaskBeforeMemory(op);
  }
  std::size_t length = 0;
  const ZydisRegister reg = RegisterAt(length);
  if (reg != ZYDIS_REGISTER_NONE) {
    if (IsSegmentRegister(reg) && Peek(1).kind == TokenKind::Colon) {
      return SegmentOverride(op, reg);
    }
    if (sized) {
      return Fail(Peek(), AssemblyErrorReason::InvalidMemoryOperand);
    }
    return RegisterOperand(op, reg, length);
  }
  if (Peek().kind == TokenKind::LeftBracket) {
    return Memory(op);
  }
  if (sized && !SizedImmediate(op, strict)) {
    return Fail(Peek(), AssemblyErrorReason::InvalidMemoryOperand);
  }
  if (Peek().kind == TokenKind::Number && Peek(1).kind == TokenKind::Colon) {
    return FarPointer(op);
  }
  return Immediate(op);
}

// The operand's first word in lower case when more of the operand follows
// it (far [eax], short 0x10); empty otherwise.
std::string_view Parser::LeadingWord(char (&buffer)[32]) const {
  if (Peek().kind != TokenKind::Word || Peek().text.size() >= sizeof buffer ||
      Peek(1).kind == TokenKind::Comma || Peek(1).kind == TokenKind::End) {
    return {};
  }
  return ToLower(Peek().text, buffer);
}

// The words of NASM's far, word far or dword far in front of a memory
// operand, `word` the first of them in lower case; 0 when there are none.
std::size_t Parser::FarPointerWords(std::string_view word) const {
  if (word == "far" && Peek(1).kind == TokenKind::LeftBracket) {
    return 1;
  }
  char buffer[32];
  const bool sized = word == "word" || word == "dword";
  return sized && Peek(1).kind == TokenKind::Word && Peek(1).text.size() < sizeof buffer &&
                 ToLower(Peek(1).text, buffer) == "far" && Peek(2).kind == TokenKind::LeftBracket
             ? 2
             : 0;
}

// NASM's call far [eax] and call dword far [eax]: a 16:32 pointer in memory;
// call word far [eax] (`wordFar`): a 16:16 one.
bool Parser::FarMemory(Operand& op, std::size_t words, bool wordFar) {
  FPos += words;
  if (!Memory(op)) {
    return false;
  }
  op.size = wordFar ? kFarPointer16Bytes : kFarPointerBytes;
  op.far = true;
  return true;
}

// "short" or "near" before a branch target (`word`, the operand's leading
// word): the width of its displacement.
void Parser::BranchWidth(Operand& op, std::string_view word) {
  if (word == "short" || word == "near") {
    op.branchWidth = word == "short" ? 8 : 32;
    ++FPos;
  }
}

// NASM's strict: the size as written.
bool Parser::StrictWord() {
  char buffer[32];
  if (Peek().kind == TokenKind::Word && Peek().text.size() < sizeof buffer &&
      ToLower(Peek().text, buffer) == "strict") {
    ++FPos;
    return true;
  }
  return false;
}

// A size word ("dword", "dword ptr", "DWORD BCST") or a bare "ptr"; true when
// there was one.
bool Parser::SizeWords(Operand& op) {
  char buffer[32];
  if (Peek().kind != TokenKind::Word || Peek().text.size() >= sizeof buffer) {
    return false;
  }
  const std::string_view word = ToLower(Peek().text, buffer);
  if (const auto bytes = SizeWordBytes(word)) {
    op.size = *bytes;
    ++FPos;
    PtrOrBcst(op);
    return true;
  }
  if (word == "ptr") {
    ++FPos;
    return true;
  }
  return false;
}

void Parser::PtrOrBcst(Operand& op) {
  char buffer[32];
  if (Peek().kind != TokenKind::Word || Peek().text.size() >= sizeof buffer) {
    return;
  }
  const std::string_view next = ToLower(Peek().text, buffer);
  if (next == "ptr") {
    ++FPos;
  } else if (next == "bcst") {
    // GNU objdump's DWORD BCST [eax]: a broadcast element.
    op.broadcast = kAnyBroadcast;
    ++FPos;
  }
}

// Capstone's vgatherpf0dpd {k1}, dword ptr [...]: the mask of the memory
// operand after it. Capstone's syntax for the mask of an instruction whose
// only operand is memory, read by the grammar of operands like NASM's
// [...]{k1}; no bytes or comparison answer it.
bool Parser::MaskBeforeMemory(Operand& op) {
  const Token& open = Peek();
  if (!Decoration(op, false)) {
    return false;
  }
  if (op.mask == ZYDIS_REGISTER_NONE) {
    // {z} or {1to16} where only a mask can stand.
    return FailWhole(open, FTokens.tokens[FPos - 1]);
  }
  const ZydisRegister mask = op.mask;
  ++FPos;
  const Token& memory = Peek();
  if (!OperandAt(op)) {
    return false;
  }
  if (op.kind != OperandKind::Memory || op.mask != ZYDIS_REGISTER_NONE) {
    return Fail(memory, AssemblyErrorReason::InvalidMemoryOperand);
  }
  op.mask = mask;
  return true;
}

// A register name, with st(i) and st written as x87 registers.
ZydisRegister Parser::RegisterAt(std::size_t& length) {
  const Token& token = Peek();
  if (token.kind != TokenKind::Word || token.text.size() >= 32) {
    return ZYDIS_REGISTER_NONE;
  }
  char buffer[32];
  const std::string_view name = ToLower(token.text, buffer);
  length = 1;
  if (name == "st") {
    if (Peek(1).kind == TokenKind::LeftParen && Peek(2).kind == TokenKind::Number &&
        Peek(3).kind == TokenKind::RightParen && Peek(2).text.size() == 1 &&
        Peek(2).text[0] <= '7') {
      length = 4;
      return static_cast<ZydisRegister>(ZYDIS_REGISTER_ST0 + (Peek(2).text[0] - '0'));
    }
    return ZYDIS_REGISTER_ST0;
  }
  return FindRegister(name);
}

// es:[edi], and objdump's gs:0x8: memory with the segment written in front.
bool Parser::SegmentOverride(Operand& op, ZydisRegister segment) {
  op.segment = segment;
  FPos += 2;
  return Memory(op);
}

bool Parser::RegisterOperand(Operand& op, ZydisRegister reg, std::size_t length) {
  FPos += length;
  op.kind = OperandKind::Register;
  op.reg = reg;
  return Decorations(op);
}

// NASM's byte 0x64, dword 5: an immediate's size, which its value and the
// other operand already fix; NASM's call word 0x10:0x20 (kept). False when no
// immediate follows the size words.
bool Parser::SizedImmediate(Operand& op, bool strict) {
  if (op.broadcast != 0 ||
      (Peek().kind != TokenKind::Number && Peek().kind != TokenKind::Plus &&
       Peek().kind != TokenKind::Minus && Peek().kind != TokenKind::LeftParen)) {
    return false;
  }
  FStrictImmediate = strict && op.size >= 2;
  return true; // the size word is honoured by the instruction (Normalise)
}

// MASM's and GNU as' offset a: the label's address as an immediate.
bool Parser::AddressOf(Operand& op) {
  ++FPos;
  if (Peek().kind != TokenKind::Word) {
    return Fail(Peek());
  }
  if (!Immediate(op)) {
    return false;
  }
  op.addressOf = true;
  return true;
}

// segment:offset, both numbers: jmp 0x10:0x20.
bool Parser::FarPointer(Operand& op) {
  std::uint64_t segment = 0;
  if (!Number(Peek(), segment)) {
    return false;
  }
  if (segment > 0xFFFF) {
    return Fail(Peek(), AssemblyErrorReason::NumberOutOfRange);
  }
  FPos += 2;
  std::uint64_t offset = 0;
  if (Peek().kind != TokenKind::Number) {
    return Fail(Peek());
  }
  if (!Number(Peek(), offset)) {
    return false;
  }
  if (offset > 0xFFFFFFFF) {
    return Fail(Peek(), AssemblyErrorReason::NumberOutOfRange);
  }
  ++FPos;
  op.kind = OperandKind::FarPointer;
  op.farSegment = static_cast<std::uint16_t>(segment);
  op.value = static_cast<std::int64_t>(offset);
  return true;
}

// A sum of signed numbers, a label with such a sum after it, or objdump's
// address in front of its annotation.
bool Parser::Immediate(Operand& op) {
  op.kind = OperandKind::Immediate;
  if ((Peek().kind == TokenKind::Word || Peek().kind == TokenKind::Number) &&
      Peek(1).kind == TokenKind::Annotation) {
    // GNU objdump's "jmp 1f <top+0x1f>": an address in hex without 0x.
    if (Peek().text.find_first_not_of("0123456789") == std::string_view::npos) {
      FReadings->push_back({ReadingKind::ObjdumpHex, Peek().offset, Peek().text});
    }
    std::uint64_t address = 0;
    bool overflow = false;
    const std::string hex = "0x" + std::string(Peek().text);
    if (!ReadIntelNumber(hex, address, overflow)) {
      return Fail(Peek(), overflow ? AssemblyErrorReason::NumberOutOfRange
                                   : AssemblyErrorReason::InvalidNumber);
    }
    op.value = static_cast<std::int64_t>(address);
    FPos += 2;
    return true;
  }
  if (Peek().kind == TokenKind::Word) {
    op.label = {Peek().text, Peek().offset};
    ++FPos;
    if (Peek().kind != TokenKind::Plus && Peek().kind != TokenKind::Minus) {
      return true;
    }
  }
  return AddNumbers(op.value);
}

bool Parser::Decorations(Operand& op) {
  if (Peek().kind == TokenKind::Annotation) {
    ++FPos; // GNU objdump's symbol for an address
  }
  while (Peek().kind == TokenKind::LeftBrace) {
    if (!Decoration(op, false)) {
      return false;
    }
  }
  return true;
}

// {k1} {z} {1to16} {rn-sae} {sae}, each kind at most once; on its own after
// the operands (`alone`) only {sae} and the rounding modes.
bool Parser::Decoration(Operand& op, bool alone) {
  const Token& open = Peek();
  char text[32];
  std::string_view word;
  if (!DecorationWord(text, word)) {
    return false;
  }
  if (!AddDecoration(op, word, alone)) {
    return FailWhole(open, FTokens.tokens[FPos - 1]);
  }
  return true;
}

// The words, numbers and '-' between '{' and '}' joined in lower case into
// `text` ("rn-sae"); the position after the '}'.
bool Parser::DecorationWord(char (&text)[32], std::string_view& word) {
  ++FPos;
  std::size_t length = 0;
  while (Peek().kind != TokenKind::RightBrace) {
    const Token& part = Peek();
    if ((part.kind != TokenKind::Word && part.kind != TokenKind::Number &&
         part.kind != TokenKind::Minus) ||
        length + part.text.size() >= sizeof text) {
      return Fail(part);
    }
    for (const char c : part.text) {
      text[length++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    ++FPos;
  }
  ++FPos;
  word = std::string_view(text, length);
  return true;
}

} // namespace bytesetasm::assembler
