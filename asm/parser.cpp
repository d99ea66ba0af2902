// Statements and instructions: a line's labels, then data or an instruction
// read step by step (parser.h gives the order).
#include "asm/internal/parser.h"

#include "asm/internal/capstone_quirks.h"
#include "asm/internal/names.h"
#include "asm/internal/parser_state.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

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

// An operand the text leaves out: `reg`, placed at `offset` for messages.
void AppendRegister(assembler::Instruction& out, ZydisRegister reg, std::uint32_t offset) {
  Operand& op = out.operands[out.operandCount++];
  op = Operand{};
  op.reg = reg;
  op.offset = offset;
}

} // namespace

void Parser::Labels(assembler::Statement& out) {
  out.labels.clear();
  while (Peek().kind == TokenKind::Word && Peek(1).kind == TokenKind::Colon) {
    out.labels.push_back({Peek().text, Peek().offset});
    FPos += 2;
  }
}

// Flattened, as OperandAt is: the instruction's steps inlined back into one.
[[gnu::flatten]] bool Parser::Statement(assembler::Statement& out) {
  out.kind = StatementKind::Empty;
  out.data.clear();
  Labels(out);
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

bool Parser::DataList(std::vector<std::uint8_t>& data) {
  while (true) {
    const Token& first = Peek();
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

// The steps in the order they run: prefix words and pseudo-prefixes, the
// mnemonic, the operand list, then the dialects' forms made one.
bool Parser::Instruction(assembler::Instruction& out) {
  out.prefixes = 0;
  out.choices = 0;
  out.operandBits = 0;
  out.strictImmediate = false;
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
  JoinHyphenatedMnemonic(out);
  if (out.info == nullptr) {
    return Fail(mnemonic, AssemblyErrorReason::UnknownMnemonic);
  }
  ++FPos;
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

// objdump's note after a name: fneni(8087 only).
void Parser::SkipNameNote() {
  if (Peek().kind != TokenKind::LeftParen) {
    return;
  }
  std::size_t close = FPos;
  while (close < FTokens.count && FTokens.tokens[close].kind != TokenKind::RightParen) {
    ++close;
  }
  if (close + 1 == FTokens.count) {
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
  if (!OperandAt(out.operands[out.operandCount])) {
    return false;
  }
  ++out.operandCount;
  LiftSae(out, out.operands[out.operandCount - 1]);
  out.strictImmediate = out.strictImmediate || FStrictImmediate;
  return true;
}

namespace {

// The implicit xmm0 of the SSE blends and sha256rnds2, which Capstone writes.
void DropBlendXmm0(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool blend = m == ZYDIS_MNEMONIC_PBLENDVB || m == ZYDIS_MNEMONIC_BLENDVPS ||
                     m == ZYDIS_MNEMONIC_BLENDVPD || m == ZYDIS_MNEMONIC_SHA256RNDS2;
  if (blend && out.operandCount == 3 && out.operands[2].kind == OperandKind::Register &&
      out.operands[2].reg == ZYDIS_REGISTER_XMM0) {
    --out.operandCount;
  }
}

// NASM's pinsrb xmm2, cl: the instruction reads the whole register.
void WidenInsertedRegister(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool insert = m == ZYDIS_MNEMONIC_PINSRB || m == ZYDIS_MNEMONIC_PINSRW ||
                      m == ZYDIS_MNEMONIC_VPINSRB || m == ZYDIS_MNEMONIC_VPINSRW;
  for (std::size_t i = 1; insert && i < out.operandCount; ++i) {
    Operand& op = out.operands[i];
    const ZydisRegisterClass regClass =
        op.kind == OperandKind::Register ? ZydisRegisterGetClass(op.reg) : ZYDIS_REGCLASS_INVALID;
    if (regClass == ZYDIS_REGCLASS_GPR8 || regClass == ZYDIS_REGCLASS_GPR16) {
      op.reg = ZydisRegisterEncode(ZYDIS_REGCLASS_GPR32,
                                   static_cast<ZyanU8>(ZydisRegisterGetId(op.reg)));
    }
  }
}

// NASM's movzx dx, [eax]: into a 16-bit register the manual extends a byte
// only.
void ByteIntoWordExtension(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool extend = m == ZYDIS_MNEMONIC_MOVZX || m == ZYDIS_MNEMONIC_MOVSX;
  if (extend && out.operandCount == 2 && out.operands[0].kind == OperandKind::Register &&
      ZydisRegisterGetClass(out.operands[0].reg) == ZYDIS_REGCLASS_GPR16 &&
      out.operands[1].kind == OperandKind::Memory && out.operands[1].size == 0) {
    out.operands[1].size = 1;
  }
}

// objdump's xlat BYTE PTR ds:[ebx]: the operand is implied.
void DropXlatOperand(assembler::Instruction& out) {
  const Operand& op = out.operands[0];
  if (out.info->zydis == ZYDIS_MNEMONIC_XLAT && out.operandCount == 1 &&
      op.kind == OperandKind::Memory &&
      (op.base == ZYDIS_REGISTER_EBX || op.base == ZYDIS_REGISTER_BX) &&
      op.index == ZYDIS_REGISTER_NONE && op.value == 0 &&
      (op.segment == ZYDIS_REGISTER_DS || op.segment == ZYDIS_REGISTER_NONE)) {
    out.operandCount = 0;
  }
}

// The eax of vmload, vmsave, vmrun and skinit and the eax and ecx of
// invlpga, which Capstone writes and other assemblers let the text leave
// out.
void AddSvmRegisters(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool svm = m == ZYDIS_MNEMONIC_VMLOAD || m == ZYDIS_MNEMONIC_VMSAVE ||
                   m == ZYDIS_MNEMONIC_VMRUN || m == ZYDIS_MNEMONIC_SKINIT;
  if (svm && out.operandCount == 0) {
    AppendRegister(out, ZYDIS_REGISTER_EAX, out.offset);
  }
  if (m == ZYDIS_MNEMONIC_INVLPGA && out.operandCount == 0) {
    AppendRegister(out, ZYDIS_REGISTER_EAX, out.offset);
    AppendRegister(out, ZYDIS_REGISTER_ECX, out.offset);
  }
}

// A shift or rotate by 1 written without its count.
void AddShiftCountOne(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool shift = m == ZYDIS_MNEMONIC_ROL || m == ZYDIS_MNEMONIC_ROR ||
                     m == ZYDIS_MNEMONIC_RCL || m == ZYDIS_MNEMONIC_RCR ||
                     m == ZYDIS_MNEMONIC_SHL || m == ZYDIS_MNEMONIC_SHR || m == ZYDIS_MNEMONIC_SAR;
  if (shift && out.operandCount == 1) {
    Operand& count = out.operands[out.operandCount++];
    count = Operand{};
    count.kind = OperandKind::Immediate;
    count.value = 1;
    count.offset = out.operands[0].offset;
  }
}

// Operands other assemblers let the text leave out, or write where Capstone
// leaves them out, made as the encoder expects them.
void ImpliedOperands(assembler::Instruction& out) {
  DropBlendXmm0(out);
  WidenInsertedRegister(out);
  ByteIntoWordExtension(out);
  DropXlatOperand(out);
  AddSvmRegisters(out);
  AddShiftCountOne(out);
}

} // namespace

// The dialects' forms made one, in this order: Capstone's repeated predicate
// dropped, NASM's far checked, a generic string name sized by its operands,
// then the implied operands.
bool Parser::Normalise(assembler::Instruction& out) {
  ReadAsCapstoneMeans(out);
  if (!FarOnlyOnBranches(out) || !SizedString(out)) {
    return false;
  }
  ImpliedOperands(out);
  return true;
}

// NASM's far names the pointer a far jmp or call reads, and nothing else.
bool Parser::FarOnlyOnBranches(const assembler::Instruction& out) {
  const bool branch =
      out.info->zydis == ZYDIS_MNEMONIC_JMP || out.info->zydis == ZYDIS_MNEMONIC_CALL;
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    if (out.operands[i].far && (!branch || out.operandCount != 1)) {
      FFailure = {out.operands[i].offset, AssemblyErrorReason::InvalidMemoryOperand, {}};
      return false;
    }
  }
  return true;
}

// The sized name of a string instruction written by its generic name
// (movs byte ptr es:[edi], byte ptr [esi]); an explicit ds: on the source
// is the default segment and needs no prefix.
bool Parser::SizedString(assembler::Instruction& out) {
  if (!FGenericString) {
    return true;
  }
  unsigned bytes = 0;
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    Operand& op = out.operands[i];
    if (op.kind == OperandKind::Memory) {
      bytes = bytes == 0 ? op.size : bytes;
      if (op.segment == ZYDIS_REGISTER_DS &&
          (op.base == ZYDIS_REGISTER_ESI || op.base == ZYDIS_REGISTER_SI)) {
        op.segment = ZYDIS_REGISTER_NONE;
      }
    } else if (op.kind == OperandKind::Register && op.reg != ZYDIS_REGISTER_DX && bytes == 0) {
      bytes = RegisterBits(op.reg) / 8;
    }
  }
  if (bytes != 1 && bytes != 2 && bytes != 4) {
    FFailure = {out.offset, AssemblyErrorReason::AmbiguousMemorySize, {}};
    return false;
  }
  char buffer[32];
  std::string name(ToLower(out.mnemonic, buffer));
  name += bytes == 1 ? 'b' : bytes == 2 ? 'w' : 'd';
  out.info = FindMnemonic(name);
  if (out.info == nullptr) {
    FFailure = {out.offset, AssemblyErrorReason::UnknownMnemonic, out.mnemonic};
    return false;
  }
  return true;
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
