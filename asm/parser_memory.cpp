// A memory operand: the brackets and the segment, the base, the index with
// its scale and the displacement, with NASM's and objdump's spellings.
#include "asm/internal/lower_case.h"
#include "asm/internal/parser_state.h"
#include "asm/internal/registers.h"

#include <optional>

namespace bytesetasm::assembler {

namespace {

// objdump's eiz: the index a SIB byte without one prints.
bool IsNoIndex(const Token& token) {
  char buffer[32];
  return token.kind == TokenKind::Word && token.text.size() == 3 &&
         ToLower(token.text, buffer) == "eiz";
}

} // namespace

// '[' terms ']' with the segment, if any, already read: registers (the
// base, the index with its scale), numbers summed into the displacement and
// one label, joined by '+' and '-'. Flattened, as OperandAt is.
[[gnu::flatten]] bool Parser::Memory(Operand& op) {
  op.kind = OperandKind::Memory;
  if (op.segment != ZYDIS_REGISTER_NONE && Peek().kind != TokenKind::LeftBracket) {
    return BareDisplacement(op);
  }
  if (!Expect(TokenKind::LeftBracket)) {
    return false;
  }
  const Token* sizeWord = DisplacementSizeWord();
  if (!SegmentInBrackets(op)) {
    return false;
  }
  bool negative = false;
  if (Peek().kind == TokenKind::Minus || Peek().kind == TokenKind::Plus) {
    negative = Peek().kind == TokenKind::Minus; // [-1]: an address below 0, wrapped
    ++FPos;
  }
  while (true) {
    if (!MemoryTerm(op, negative)) {
      return false;
    }
    if (Peek().kind == TokenKind::RightBracket) {
      ++FPos;
      return (sizeWord == nullptr || DisplacementSize(op, *sizeWord)) && Decorations(op);
    }
    if (Peek().kind != TokenKind::Plus && Peek().kind != TokenKind::Minus) {
      return Fail(Peek());
    }
    negative = Peek().kind == TokenKind::Minus;
    ++FPos;
  }
}

// NASM's [dword eax+4] and [byte eax+4]: the displacement's size word,
// checked and chosen once the address is read (DisplacementSize).
const Token* Parser::DisplacementSizeWord() {
  char buffer[32];
  if (Peek().kind == TokenKind::Word && Peek().text.size() < sizeof buffer &&
      Peek(1).kind != TokenKind::Colon) {
    const std::string_view word = ToLower(Peek().text, buffer);
    if (word == "byte" || word == "word" || word == "dword") {
      return &FTokens.tokens[FPos++];
    }
  }
  return nullptr;
}

// The displacement `word` asks for: a byte (-128 to 127, after a register)
// or 32 bits, or 16 bits (with 16-bit registers, or an absolute address
// below 0x10000); a displacement the address cannot have is an error naming
// the word.
bool Parser::DisplacementSize(Operand& op, const Token& word) {
  char buffer[32];
  const std::string_view name = ToLower(word.text, buffer);
  const bool registers = op.base != ZYDIS_REGISTER_NONE || op.index != ZYDIS_REGISTER_NONE;
  const bool sixteen = ZydisRegisterGetClass(op.base) == ZYDIS_REGCLASS_GPR16 ||
                       ZydisRegisterGetClass(op.index) == ZYDIS_REGCLASS_GPR16;
  bool fits = false;
  if (name == "byte") {
    fits = registers && op.label.name.empty() && op.value >= -128 && op.value <= 127;
    FDisplacementChoice = kChooseDisp8;
  } else if (name == "dword") {
    fits = !sixteen;
    FDisplacementChoice = registers ? kChooseDisp32 : 0;
  } else {
    // A 16-bit address: with 16-bit registers, or absolute below 0x10000.
    op.address16 = !registers && op.label.name.empty() && op.value >= 0 && op.value <= 0xFFFF;
    fits = sixteen || op.address16;
    FDisplacementChoice = 0;
  }
  if (!fits) {
    FFailure = {word.offset, AssemblyErrorReason::DisplacementSizeWord, word.text};
  }
  return fits;
}

// [es:edi]: the segment inside the brackets, when none was written in front.
bool Parser::SegmentInBrackets(Operand& op) {
  if (op.segment != ZYDIS_REGISTER_NONE || Peek(1).kind != TokenKind::Colon) {
    return true;
  }
  std::size_t length = 0;
  const ZydisRegister segment = RegisterAt(length);
  if (!IsSegmentRegister(segment)) {
    return Fail(Peek(), AssemblyErrorReason::InvalidMemoryOperand);
  }
  op.segment = segment;
  FPos += 2;
  return true;
}

// One term of the brackets, `negative` when a '-' stands in front of it.
bool Parser::MemoryTerm(Operand& op, bool negative) {
  const Token& term = Peek();
  std::size_t length = 0;
  const ZydisRegister reg = RegisterAt(length);
  if (reg != ZYDIS_REGISTER_NONE) {
    return RegisterTerm(op, reg, length, negative);
  }
  if (term.kind == TokenKind::Number || term.kind == TokenKind::LeftParen) {
    return NumberTerm(op, negative);
  }
  if (IsNoIndex(term) && !negative) {
    return NoIndexTerm();
  }
  if (term.kind == TokenKind::Word && op.label.name.empty() && !negative) {
    op.label = {term.text, term.offset};
    ++FPos;
    return true;
  }
  return Fail(term, term.kind == TokenKind::Word ? AssemblyErrorReason::InvalidMemoryOperand
                                                 : AssemblyErrorReason::UnexpectedToken);
}

// reg or reg*scale.
bool Parser::RegisterTerm(Operand& op, ZydisRegister reg, std::size_t length, bool negative) {
  const Token& term = Peek();
  if (negative) {
    return Fail(term, AssemblyErrorReason::InvalidMemoryOperand);
  }
  FPos += length;
  std::optional<std::uint64_t> scale;
  if (Peek().kind == TokenKind::Star) {
    ++FPos;
    if (Peek().kind != TokenKind::Number) {
      return Fail(Peek());
    }
    if (!Number(Peek(), scale.emplace())) {
      return false;
    }
    ++FPos;
  }
  return AddRegister(op, reg, scale, term);
}

// A displacement term, a product of numbers (4*2, (2*3)), or scale*reg.
bool Parser::NumberTerm(Operand& op, bool negative) {
  std::int64_t value = 0;
  if (!Factor(value)) {
    return false;
  }
  while (Peek().kind == TokenKind::Star) {
    ++FPos;
    const Token& indexToken = Peek();
    std::size_t length = 0;
    const ZydisRegister index = RegisterAt(length);
    if (index != ZYDIS_REGISTER_NONE) {
      if (negative) {
        return Fail(indexToken, AssemblyErrorReason::InvalidMemoryOperand);
      }
      FPos += length;
      return AddRegister(op, index, static_cast<std::uint64_t>(value), indexToken);
    }
    std::int64_t factor = 0;
    if (!Factor(factor)) {
      return false;
    }
    value = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) *
                                      static_cast<std::uint64_t>(factor));
  }
  const std::uint64_t term64 = static_cast<std::uint64_t>(value);
  op.value = static_cast<std::int64_t>(static_cast<std::uint64_t>(op.value) +
                                       (negative ? 0 - term64 : term64));
  return true;
}

// objdump's eiz*2: a SIB byte without an index, the same address.
bool Parser::NoIndexTerm() {
  ++FPos;
  if (Peek().kind != TokenKind::Star) {
    return true;
  }
  ++FPos;
  std::uint64_t scale = 0;
  if (Peek().kind != TokenKind::Number || !Number(Peek(), scale)) {
    return Peek().kind == TokenKind::Number ? false : Fail(Peek());
  }
  if (scale != 1 && scale != 2 && scale != 4 && scale != 8) {
    return Fail(Peek(), AssemblyErrorReason::InvalidMemoryOperand);
  }
  ++FPos;
  return true;
}

// GNU objdump's gs:0x8 and ds:0x1cf01cf0: an absolute address after the
// segment, without brackets.
bool Parser::BareDisplacement(Operand& op) {
  if (Peek().kind != TokenKind::Number && Peek().kind != TokenKind::Minus) {
    return Fail(Peek(), AssemblyErrorReason::SegmentWithoutBrackets);
  }
  if (op.segment == ZYDIS_REGISTER_DS) {
    // objdump writes ds: in front of every such address; no prefix is meant.
    op.segment = ZYDIS_REGISTER_NONE;
  }
  return AddNumbers(op.value) && Decorations(op);
}

// A register without a scale is the base if there is none yet; a scaled
// one is the index, and so is a second register.
bool Parser::AddRegister(Operand& op, ZydisRegister reg, std::optional<std::uint64_t> scale,
                         const Token& at) {
  if (scale && *scale != 1 && *scale != 2 && *scale != 4 && *scale != 8) {
    return Fail(at, AssemblyErrorReason::InvalidMemoryOperand);
  }
  if (!scale && op.base == ZYDIS_REGISTER_NONE) {
    op.base = reg;
    return true;
  }
  if (op.index != ZYDIS_REGISTER_NONE) {
    return Fail(at, AssemblyErrorReason::InvalidMemoryOperand);
  }
  op.index = reg;
  op.scale = static_cast<std::uint8_t>(scale.value_or(1));
  return true;
}

} // namespace bytesetasm::assembler
