// An instruction's words: the prefix words and pseudo-prefixes, the
// mnemonic in the dialects' spellings, and the operand list with the
// decorations standing on their own (parser.h gives the order).
#include "asm/internal/implied_operands.h"
#include "asm/internal/lower_case.h"
#include "asm/internal/mnemonics.h"
#include "asm/internal/parser_state.h"
#include "asm/internal/prefix_words.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace bytesetasm::assembler {

// The steps in the order they run: prefix words and pseudo-prefixes, the
// mnemonic, the operand list, then the dialects' forms made one. Flattened,
// as OperandAt is: the steps inlined back into one.
[[gnu::flatten]] bool Parser::Instruction(assembler::Instruction& out) {
  out.prefixes = 0;
  out.choices = 0;
  out.operandBits = 0;
  out.strictImmediate = false;
  out.waitFirst = false;
  out.listingSpacing = false;
  out.rawPrefixCount = 0;
  out.operandCount = 0;
  out.rounding = ZYDIS_ROUNDING_MODE_INVALID;
  out.sae = false;
  out.offset = Peek().offset;
  while (PrefixWord(out)) {
  }
  if (!Mnemonic(out)) {
    return false;
  }
  SkipNameNote();
  if (Peek().kind != TokenKind::End && !OperandList(out)) {
    return false;
  }
  return Normalise(out);
}

// One prefix word, pseudo-prefix in braces or prefix byte written as a
// word in front of the mnemonic; false when there is none.
bool Parser::PrefixWord(assembler::Instruction& out) {
  char buffer[32];
  if (Peek().kind == TokenKind::LeftBrace && Peek(1).kind == TokenKind::Word &&
      Peek(2).kind == TokenKind::RightBrace) {
    const std::uint8_t bits = EncodingChoiceBits(ToLower(Peek(1).text, buffer));
    if (bits == 0) {
      return false;
    }
    out.choices |= bits;
    FPos += 3;
    return true;
  }
  if (Peek().kind != TokenKind::Word ||
      (Peek(1).kind != TokenKind::Word && Peek(1).kind != TokenKind::LeftBrace)) {
    return false;
  }
  const std::string_view word = ToLower(Peek().text, buffer);
  if (const std::uint16_t bits = PrefixWordBits(word)) {
    out.prefixes |= bits;
    ++FPos;
    return true;
  }
  const std::optional<std::uint8_t> byte = RawPrefixByte(word);
  if (!byte || out.rawPrefixCount == out.rawPrefixes.size()) {
    return false;
  }
  out.rawPrefixes[out.rawPrefixCount++] = *byte;
  ++FPos;
  return true;
}

// The mnemonic in any of the spellings the dialects give it; an unknown one
// fails, naming it.
bool Parser::Mnemonic(assembler::Instruction& out) {
  const Token& mnemonic = Peek();
  if (mnemonic.kind == TokenKind::LeftBrace && Peek(2).kind == TokenKind::RightBrace) {
    return FailWhole(mnemonic, Peek(2)); // no pseudo-prefix: {disp9}, {sae} in front
  }
  if (mnemonic.kind != TokenKind::Word) {
    return Fail(mnemonic);
  }
  out.mnemonic = mnemonic.text;
  out.info = nullptr;
  char buffer[32];
  if (mnemonic.text.size() < sizeof buffer) {
    LookUpMnemonic(ToLower(mnemonic.text, buffer), out);
  }
  if (WaitingForm(out)) {
    return true;
  }
  if (out.info != nullptr && out.info->zydis == ZYDIS_MNEMONIC_FWAIT && !out.waitFirst &&
      Peek(1).kind == TokenKind::Word) {
    // ndisasm's wait fadd st1: the wait, then the instruction it prints
    // with it.
    out.waitFirst = true;
    ++FPos;
    return Mnemonic(out);
  }
  JoinHyphenatedMnemonic(out);
  if (out.info == nullptr) {
    return Fail(mnemonic, AssemblyErrorReason::UnknownMnemonic);
  }
  ++FPos;
  return true;
}

// ndisasm's wait fnstsw ax: the wait and the no-wait form on one line are
// the form that waits (fstsw ax), as the processor runs them.
bool Parser::WaitingForm(assembler::Instruction& out) {
  const Token& next = Peek(1);
  char buffer[32];
  if (out.info == nullptr || out.info->zydis != ZYDIS_MNEMONIC_FWAIT ||
      next.kind != TokenKind::Word || next.text.size() >= sizeof buffer) {
    return false;
  }
  const std::string_view name = ToLower(next.text, buffer);
  if (!name.starts_with("fn")) {
    return false;
  }
  char waitingName[32] = {'f'};
  name.substr(2).copy(waitingName + 1, sizeof waitingName - 2);
  const MnemonicInfo* waiting = FindMnemonic(
      std::string_view(waitingName, std::min(name.size() - 1, sizeof waitingName - 1)));
  if (waiting == nullptr || !waiting->wait) {
    return false;
  }
  out.mnemonic = next.text;
  out.info = waiting;
  FPos += 2;
  return true;
}

namespace {

bool IsGenericStringName(std::string_view name) {
  static constexpr std::string_view kNames[] = {"movs", "cmps", "stos", "lods",
                                                "scas", "ins",  "outs"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

} // namespace

// `name` (lower case) as a mnemonic, or with the suffixes and generic names
// the dialects write.
void Parser::LookUpMnemonic(std::string_view name, assembler::Instruction& out) {
  out.info = FindMnemonic(name);
  FGenericString = out.info == nullptr && IsGenericStringName(name);
  if (FGenericString) {
    // objdump's and the manual's lods eax, dword ptr [esi]: the size
    // comes from the operands (see SizedString).
    std::string suffixed(name);
    suffixed += 'b';
    out.info = FindMnemonic(suffixed);
  }
  if (out.info == nullptr && name.size() > 2 && name.ends_with(".s")) {
    // GNU as' suffix for the other of two encodings (mov.s eax, ecx).
    out.info = FindMnemonic(name.substr(0, name.size() - 2));
    out.choices |= kChooseSwapped;
  }
  if (out.info == nullptr && name.size() > 3 && (name.back() == 'w' || name.back() == 'd')) {
    // objdump's pushw, callw, iretw, lidtd: the operand size as a suffix.
    out.info = FindMnemonic(name.substr(0, name.size() - 1));
    out.operandBits = name.back() == 'w' ? 16 : 32;
  }
}

// objdump's xcrypt-cbc and xstore-rng: three tokens without blanks, the
// position then on the last of them.
void Parser::JoinHyphenatedMnemonic(assembler::Instruction& out) {
  const Token& mnemonic = Peek();
  if (Peek(1).kind == TokenKind::Minus && Peek(2).kind == TokenKind::Word &&
      Peek(1).offset == mnemonic.offset + mnemonic.text.size() &&
      Peek(2).offset == Peek(1).offset + 1 && mnemonic.text.size() + Peek(2).text.size() < 32) {
    std::string joined(mnemonic.text);
    joined += Peek(2).text;
    char lower[32];
    if (const MnemonicInfo* info = FindMnemonic(ToLower(joined, lower))) {
      out.info = info;
      out.operandBits = 0;
      out.mnemonic = std::string_view(mnemonic.text.data(), joined.size() + 1);
      FPos += 2;
    }
  }
}

// objdump's note after a name: fneni(8087 only), right after it and ending
// in a word, unlike an operand in parentheses (push (2+3)*4).
void Parser::SkipNameNote() {
  const Token& name = FTokens.tokens[FPos - 1];
  if (Peek().kind != TokenKind::LeftParen || Peek().offset != name.offset + name.text.size()) {
    return;
  }
  std::size_t close = FPos;
  while (close < FTokens.count && FTokens.tokens[close].kind != TokenKind::RightParen) {
    ++close;
  }
  if (close + 1 == FTokens.count && FTokens.tokens[close - 1].kind == TokenKind::Word) {
    FPos = close + 1;
  }
}

// Operands separated by commas up to the line's end; {sae} or a rounding
// mode may stand as an operand of its own, and NASM's "to" before one.
bool Parser::OperandList(assembler::Instruction& out) {
  out.listingSpacing =
      Peek().offset ==
      static_cast<std::size_t>(out.mnemonic.data() - FLine.data()) + out.mnemonic.size() + 2;
  bool toForm = false;
  while (true) {
    if (SkipToWord()) {
      toForm = true;
    }
    if (Peek().kind == TokenKind::LeftBrace && (Peek(3).kind != TokenKind::Comma || SaeAhead())) {
      if (!InstructionRounding(out)) {
        return false;
      }
    } else if (!NextOperand(out)) {
      return false;
    }
    if (Peek().kind == TokenKind::Comma && Peek(1).offset != Peek().offset + 2) {
      out.listingSpacing = false;
    }
    if (Peek().kind == TokenKind::End) {
      if (toForm && out.operandCount == 1) {
        // NASM's fadd to st3: st3 is the destination, st0 the source.
        AppendRegister(out, ZYDIS_REGISTER_ST0, out.operands[0].offset);
      }
      return true;
    }
    if (!Expect(TokenKind::Comma)) {
      return false;
    }
  }
}

// NASM's "to" in front of an operand (fadd to st3).
bool Parser::SkipToWord() {
  char buffer[32];
  if (Peek().kind == TokenKind::Word && Peek(1).kind == TokenKind::Word &&
      Peek().text.size() == 2 && ToLower(Peek().text, buffer) == "to") {
    ++FPos;
    return true;
  }
  return false;
}

// {sae} as an operand of its own: it is no mask like {k1} before a memory
// operand.
bool Parser::SaeAhead() const {
  char buffer[32];
  return Peek().kind == TokenKind::LeftBrace && Peek(1).kind == TokenKind::Word &&
         Peek(2).kind == TokenKind::RightBrace && Peek(1).text.size() < sizeof buffer &&
         ToLower(Peek(1).text, buffer) == "sae";
}

// {sae} or {rn-sae} on its own after the operands, or NASM's {sae} before
// the immediate (vrndscalesd xmm6, xmm5, xmm4, {sae}, 0xab).
bool Parser::InstructionRounding(assembler::Instruction& out) {
  Operand scratch;
  scratch.sae = out.sae;
  if (!Decoration(scratch, true)) {
    return false;
  }
  out.rounding = scratch.rounding;
  out.sae = scratch.sae;
  return true;
}

namespace {

// {sae} and a rounding mode belong to the instruction wherever they are
// written: GNU objdump puts them on the last register, Capstone on the
// first, NASM on its own before the immediate. Each tool's syntax, read
// alike, rather than a quirk of Capstone's, so it stays here.
void LiftSae(assembler::Instruction& out, Operand& op) {
  if (op.sae) {
    out.sae = true;
    op.sae = false;
  }
  if (op.rounding != ZYDIS_ROUNDING_MODE_INVALID) {
    out.rounding = op.rounding;
    op.rounding = ZYDIS_ROUNDING_MODE_INVALID;
  }
}

} // namespace

bool Parser::NextOperand(assembler::Instruction& out) {
  if (out.operandCount == out.operands.size()) {
    return Fail(Peek());
  }
  FDisplacementChoice = 0;
  if (!OperandAt(out.operands[out.operandCount])) {
    return false;
  }
  out.choices |= FDisplacementChoice;
  ++out.operandCount;
  LiftSae(out, out.operands[out.operandCount - 1]);
  out.strictImmediate = out.strictImmediate || FStrictImmediate;
  return true;
}

} // namespace bytesetasm::assembler
