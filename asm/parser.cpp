// Statements and instructions: a line's labels, then data or an instruction
// read step by step (parser.h gives the order).
#include "asm/internal/parser.h"

#include "asm/internal/lower_case.h"
#include "asm/internal/operand_width.h"
#include "asm/internal/parser_quirks.h"
#include "asm/internal/parser_state.h"
#include "asm/internal/prefix_words.h"
#include "asm/internal/registers.h"
#include "asm/internal/relative_branch.h"
#include "asm/internal/sign_extend.h"
#include "asm/internal/size_words.h"
#include "asm/internal/source_lines.h"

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

// A full-width blank or comma in the line's code, once a line.
void Parser::NoteFullWidth() {
  const std::string_view code = FLine.substr(0, FTokens.tokens[FTokens.count].offset);
  for (const std::string_view wide : {kFullWidthSpace, kFullWidthComma}) {
    if (const std::size_t at = code.find(wide); at != std::string_view::npos) {
      FReadings->push_back({ReadingKind::FullWidth, static_cast<std::uint32_t>(at), wide});
      return;
    }
  }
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

// The steps in the order they run: prefix words and pseudo-prefixes, the
// mnemonic, the operand list, then the dialects' forms made one.
bool Parser::Instruction(assembler::Instruction& out) {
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

// The prefix byte of a segment override.
std::uint8_t SegmentPrefixByte(ZydisRegister segment) {
  switch (segment) {
  case ZYDIS_REGISTER_ES:
    return 0x26;
  case ZYDIS_REGISTER_CS:
    return 0x2E;
  case ZYDIS_REGISTER_SS:
    return 0x36;
  case ZYDIS_REGISTER_FS:
    return 0x64;
  case ZYDIS_REGISTER_GS:
    return 0x65;
  default:
    return 0x3E;
  }
}

// objdump's xlat BYTE PTR ds:[ebx]: the operand is implied; another segment
// than ds is its prefix (xlat BYTE PTR fs:[ebx] is 64 D7).
void DropXlatOperand(assembler::Instruction& out) {
  const Operand& op = out.operands[0];
  if (out.info->zydis == ZYDIS_MNEMONIC_XLAT && out.operandCount == 1 &&
      op.kind == OperandKind::Memory &&
      (op.base == ZYDIS_REGISTER_EBX || op.base == ZYDIS_REGISTER_BX) &&
      op.index == ZYDIS_REGISTER_NONE && op.value == 0 &&
      out.rawPrefixCount + 2u <= out.rawPrefixes.size()) {
    if (op.segment != ZYDIS_REGISTER_DS && op.segment != ZYDIS_REGISTER_NONE) {
      out.rawPrefixes[out.rawPrefixCount++] = SegmentPrefixByte(op.segment);
    }
    if (op.base == ZYDIS_REGISTER_BX) {
      out.rawPrefixes[out.rawPrefixCount++] = 0x67;
    }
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

// imul eax, 5 in GNU as and NASM: imul eax, eax, 5.
void ImulSourceOmitted(assembler::Instruction& out) {
  if (out.info->zydis == ZYDIS_MNEMONIC_IMUL && out.operandCount == 2 &&
      out.operands[0].kind == OperandKind::Register &&
      out.operands[1].kind == OperandKind::Immediate) {
    out.operands[2] = out.operands[1];
    out.operands[1] = out.operands[0];
    out.operands[1].offset = out.operands[2].offset;
    out.operandCount = 3;
  }
}

// test ecx, [eax]: test reads both operands alike, and its only encoding
// with memory names the memory first.
void TestMemoryFirst(assembler::Instruction& out) {
  if (out.info->zydis == ZYDIS_MNEMONIC_TEST && out.operandCount == 2 &&
      out.operands[0].kind == OperandKind::Register &&
      out.operands[1].kind == OperandKind::Memory) {
    std::swap(out.operands[0], out.operands[1]);
  }
}

// ndisasm's fcmovbe st2: st0 is the destination.
void AddFcmovDestination(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool fcmov = m == ZYDIS_MNEMONIC_FCMOVB || m == ZYDIS_MNEMONIC_FCMOVBE ||
                     m == ZYDIS_MNEMONIC_FCMOVE || m == ZYDIS_MNEMONIC_FCMOVNB ||
                     m == ZYDIS_MNEMONIC_FCMOVNBE || m == ZYDIS_MNEMONIC_FCMOVNE ||
                     m == ZYDIS_MNEMONIC_FCMOVNU || m == ZYDIS_MNEMONIC_FCMOVU;
  if (fcmov && out.operandCount == 1 && out.operands[0].kind == OperandKind::Register &&
      ZydisRegisterGetClass(out.operands[0].reg) == ZYDIS_REGCLASS_X87) {
    out.operands[1] = out.operands[0];
    out.operands[0].reg = ZYDIS_REGISTER_ST0;
    out.operandCount = 2;
  }
}

// NASM's loop 0x28, cx: the count register names the address size.
void LoopCountRegister(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool loop =
      m == ZYDIS_MNEMONIC_LOOP || m == ZYDIS_MNEMONIC_LOOPE || m == ZYDIS_MNEMONIC_LOOPNE;
  const Operand& count = out.operands[1];
  if (!loop || out.operandCount != 2 || count.kind != OperandKind::Register ||
      (count.reg != ZYDIS_REGISTER_CX && count.reg != ZYDIS_REGISTER_ECX)) {
    return;
  }
  out.operandCount = 1;
  if (count.reg == ZYDIS_REGISTER_CX && out.rawPrefixCount < out.rawPrefixes.size()) {
    out.rawPrefixes[out.rawPrefixCount++] = 0x67;
  }
}

void RemoveRawPrefix(assembler::Instruction& out, std::uint8_t byte) {
  auto* const end = out.rawPrefixes.begin() + out.rawPrefixCount;
  out.rawPrefixCount = static_cast<std::uint8_t>(std::remove(out.rawPrefixes.begin(), end, byte) -
                                                 out.rawPrefixes.begin());
}

// addr16 mov al, [bx] and o16 mov ax, 1, as GNU as and NASM write them: the
// prefix the operands imply already, written once (objdump prints addr16
// and data16 for a second one, which changes nothing).
void DropImpliedSizePrefixes(assembler::Instruction& out) {
  bool address16 = false;
  bool operand16 = false;
  bool segment = false;
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    const Operand& op = out.operands[i];
    address16 = address16 || (op.kind == OperandKind::Memory &&
                              (ZydisRegisterGetClass(op.base) == ZYDIS_REGCLASS_GPR16 ||
                               ZydisRegisterGetClass(op.index) == ZYDIS_REGCLASS_GPR16));
    operand16 = operand16 || IsRegisterOf(op, ZYDIS_REGCLASS_GPR16) ||
                (out.operandCount == 1 && op.kind == OperandKind::Memory && op.size == 2);
    segment = segment || IsRegisterOf(op, ZYDIS_REGCLASS_SEGMENT);
  }
  for (std::size_t i = 0; i < out.operandCount && !address16; ++i) {
    // objdump's addr16 mov al,ds:0x898: a 16-bit absolute address.
    Operand& op = out.operands[i];
    const bool absolute = op.kind == OperandKind::Memory && op.base == ZYDIS_REGISTER_NONE &&
                          op.index == ZYDIS_REGISTER_NONE && op.label.name.empty() &&
                          op.value >= 0 && op.value <= 0xFFFF;
    if (absolute && std::count(out.rawPrefixes.begin(),
                               out.rawPrefixes.begin() + out.rawPrefixCount, 0x67) != 0) {
      op.address16 = true;
    }
    address16 = op.address16;
  }
  if (address16) {
    RemoveRawPrefix(out, 0x67);
  }
  if ((operand16 || out.operandBits == 16) && !segment) {
    RemoveRawPrefix(out, 0x66);
  }
}

// NASM's es mov eax, [ebx]: a segment word in front is the memory operand's
// segment (a branch keeps it as the hint it is, a string instruction as
// its prefix).
void SegmentWordOnMemory(assembler::Instruction& out) {
  if ((out.info->flags & (kStringOp | kBranch)) != 0) {
    return;
  }
  Operand* memory = nullptr;
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    if (out.operands[i].kind == OperandKind::Memory) {
      memory = memory == nullptr ? &out.operands[i] : nullptr;
    }
  }
  if (memory == nullptr || memory->segment != ZYDIS_REGISTER_NONE) {
    return;
  }
  static constexpr std::pair<std::uint8_t, ZydisRegister> kSegments[] = {
      {0x26, ZYDIS_REGISTER_ES}, {0x2E, ZYDIS_REGISTER_CS}, {0x36, ZYDIS_REGISTER_SS},
      {0x64, ZYDIS_REGISTER_FS}, {0x65, ZYDIS_REGISTER_GS},
  };
  for (std::size_t k = 0; k < out.rawPrefixCount; ++k) {
    for (const auto& [byte, reg] : kSegments) {
      if (out.rawPrefixes[k] == byte) {
        memory->segment = reg;
        RemoveRawPrefix(out, byte);
        return;
      }
    }
  }
}

// objdump's lods dword ptr fs:[esi] and the manual's stos byte ptr [edi]:
// the accumulator the instruction reads or writes, which Capstone writes.
void AddStringAccumulator(assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  ZydisRegister acc = ZYDIS_REGISTER_NONE;
  bool first = true;
  switch (m) {
  case ZYDIS_MNEMONIC_STOSB:
    first = false;
    [[fallthrough]];
  case ZYDIS_MNEMONIC_LODSB:
  case ZYDIS_MNEMONIC_SCASB:
    acc = ZYDIS_REGISTER_AL;
    break;
  case ZYDIS_MNEMONIC_STOSW:
    first = false;
    [[fallthrough]];
  case ZYDIS_MNEMONIC_LODSW:
  case ZYDIS_MNEMONIC_SCASW:
    acc = ZYDIS_REGISTER_AX;
    break;
  case ZYDIS_MNEMONIC_STOSD:
    first = false;
    [[fallthrough]];
  case ZYDIS_MNEMONIC_LODSD:
  case ZYDIS_MNEMONIC_SCASD:
    acc = ZYDIS_REGISTER_EAX;
    break;
  default:
    return;
  }
  if (out.operandCount != 1 || out.operands[0].kind != OperandKind::Memory) {
    return;
  }
  if (first) {
    out.operands[1] = out.operands[0];
    out.operands[0] = Operand{};
    out.operands[0].reg = acc;
    out.operands[0].offset = out.operands[1].offset;
    out.operandCount = 2;
  } else {
    AppendRegister(out, acc, out.operands[0].offset);
  }
}

// Operands other assemblers let the text leave out, or write where Capstone
// leaves them out, made as the encoder expects them.
void ImpliedOperands(assembler::Instruction& out) {
  AddStringAccumulator(out);
  ImulSourceOmitted(out);
  TestMemoryFirst(out);
  AddFcmovDestination(out);
  LoopCountRegister(out);
  DropImpliedSizePrefixes(out);
  SegmentWordOnMemory(out);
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
  if (!FarOnlyOnBranches(out) || !SizedString(out) || !ImmediateSizeWords(out) ||
      !MemoryWhereNeeded(out) || !ImmediateFits(out)) {
    return false;
  }
  if (out.waitFirst && IsRelativeBranch(out)) {
    // The layout places a branch by its own bytes alone.
    FFailure = {out.offset, AssemblyErrorReason::UnexpectedToken,
                FLine.substr(out.offset, out.mnemonic.data() - FLine.data() - out.offset - 1)};
    return false;
  }
  NoteBareLabels(out);
  ImpliedOperands(out);
  return true;
}

namespace {

// A value that is a signed or an unsigned number of `bits` bits.
bool FitsBits(std::int64_t value, unsigned bits) {
  if (bits >= 64) {
    return true;
  }
  return value >= -(std::int64_t{1} << (bits - 1)) && value < (std::int64_t{1} << bits);
}

// The width of the first register or sized memory operand; 0 when there is
// none, and the memory operand when it has no size word.
unsigned SizedOperandBits(assembler::Instruction& out, Operand*& unsized) {
  unsized = nullptr;
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    Operand& op = out.operands[i];
    if (op.kind == OperandKind::Register) {
      return RegisterBits(op.reg);
    }
    if (op.kind == OperandKind::Memory) {
      if (op.size == 0) {
        unsized = &op;
        return 0;
      }
      return op.size * 8u;
    }
  }
  return 0;
}

} // namespace

namespace {

// An instruction whose immediate is a byte whatever its other operands'
// size: shifts and rotates (rorx too), bit tests, the double shifts, the
// port of in and out, and the vector, MMX and mask instructions (ndisasm's
// vpsrld zmm6, zmm5, byte 0xab).
bool ByteImmediateOf(const assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  static constexpr ZydisMnemonic kByteImmediate[] = {
      ZYDIS_MNEMONIC_ROL,  ZYDIS_MNEMONIC_ROR, ZYDIS_MNEMONIC_RCL, ZYDIS_MNEMONIC_RCR,
      ZYDIS_MNEMONIC_SHL,  ZYDIS_MNEMONIC_SHR, ZYDIS_MNEMONIC_SAR, ZYDIS_MNEMONIC_SHLD,
      ZYDIS_MNEMONIC_SHRD, ZYDIS_MNEMONIC_BT,  ZYDIS_MNEMONIC_BTS, ZYDIS_MNEMONIC_BTR,
      ZYDIS_MNEMONIC_BTC,  ZYDIS_MNEMONIC_IN,  ZYDIS_MNEMONIC_OUT, ZYDIS_MNEMONIC_RORX,
  };
  if (std::find(std::begin(kByteImmediate), std::end(kByteImmediate), m) !=
      std::end(kByteImmediate)) {
    return true;
  }
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    const Operand& op = out.operands[i];
    if (op.kind == OperandKind::Register &&
        (IsVectorRegister(op.reg) || IsRegisterOf(op, ZYDIS_REGCLASS_MMX) ||
         IsRegisterOf(op, ZYDIS_REGCLASS_MASK))) {
      return true;
    }
  }
  return false;
}

} // namespace

// NASM's size words on immediates, each honoured or refused, never dropped.
bool Parser::ImmediateSizeWords(assembler::Instruction& out) {
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    Operand& op = out.operands[i];
    if ((op.kind == OperandKind::Immediate || op.kind == OperandKind::FarPointer) && op.size != 0 &&
        !ImmediateSizeWord(out, op)) {
      return false;
    }
  }
  return true;
}

// One immediate's size word: the operand size of push and of a far pointer
// (push word 1 is 66 6A 01, jmp word 0x10:0x20 is 66 EA), the size of a
// memory operand written without one (mov [eax], byte 1), otherwise the
// other operand's size or, as byte, the sign-extended byte form
// (add eax, byte 1). The value must fit.
bool Parser::ImmediateSizeWord(assembler::Instruction& out, Operand& op) {
  const unsigned bits = op.size * 8u;
  op.size = 0;
  if (op.kind == OperandKind::Immediate && IsRelativeBranch(out)) {
    // jmp dword 0x10 is the near branch; NASM's call word 0x22b (66 E8 and
    // 16 bits) cuts the target to 16 bits, a form the layout does not make:
    // refused rather than written as the 32-bit branch.
    return bits == 32 || SizeWordFail(op, AssemblyErrorReason::SizeWordMismatch);
  }
  const bool push = out.info->zydis == ZYDIS_MNEMONIC_PUSH && out.operandCount == 1;
  if (op.kind == OperandKind::FarPointer || push) {
    if (bits == 8 && push) {
      const std::int64_t low = SignExtend(static_cast<std::uint64_t>(op.value), 32);
      return (low >= -128 && low <= 127 && FitsBits(op.value, 32)) ||
             SizeWordFail(op, AssemblyErrorReason::ValueExceedsSizeWord);
    }
    if (bits != 16 && bits != 32) {
      return SizeWordFail(op, AssemblyErrorReason::SizeWordMismatch);
    }
    out.operandBits = static_cast<std::uint8_t>(bits);
    return FitsBits(op.value, bits) || SizeWordFail(op, AssemblyErrorReason::ValueExceedsSizeWord);
  }
  Operand* unsized = nullptr;
  const unsigned other = SizedOperandBits(out, unsized);
  if (unsized != nullptr && bits <= 32) {
    unsized->size = static_cast<std::uint16_t>(bits / 8);
  } else if (other != 0 && bits != other && bits != 8) {
    return SizeWordFail(op, AssemblyErrorReason::SizeWordMismatch);
  }
  const ZydisMnemonic m = out.info->zydis;
  const bool signExtended =
      m == ZYDIS_MNEMONIC_ADD || m == ZYDIS_MNEMONIC_OR || m == ZYDIS_MNEMONIC_ADC ||
      m == ZYDIS_MNEMONIC_SBB || m == ZYDIS_MNEMONIC_AND || m == ZYDIS_MNEMONIC_SUB ||
      m == ZYDIS_MNEMONIC_XOR || m == ZYDIS_MNEMONIC_CMP || m == ZYDIS_MNEMONIC_IMUL;
  if (bits == 8 && other > 8 && signExtended) {
    // The byte form sign-extends: add eax, byte -1 and byte 0xffffffff;
    // byte 200 would be -56 (a shift count or a vector's byte is not
    // extended).
    const std::int64_t extended = SignExtend(static_cast<std::uint64_t>(op.value), other);
    return (extended >= -128 && extended <= 127 && FitsBits(op.value, other)) ||
           SizeWordFail(op, AssemblyErrorReason::ValueExceedsSizeWord);
  }
  if (bits == 8 && other > 8 && !ByteImmediateOf(out)) {
    return SizeWordFail(op, AssemblyErrorReason::SizeWordMismatch); // mov eax, byte 1
  }
  return FitsBits(op.value, bits) || SizeWordFail(op, AssemblyErrorReason::ValueExceedsSizeWord);
}

// The failure at operand `op`'s size word: the word alone, or with the
// value when it does not fit.
bool Parser::SizeWordFail(const Operand& op, AssemblyErrorReason reason) {
  std::string_view text = FLine.substr(op.offset);
  std::size_t end = 0;
  while (end < text.size() && text[end] != ',' && text[end] != ';') {
    ++end;
  }
  text = text.substr(0, end);
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  if (reason == AssemblyErrorReason::SizeWordMismatch) {
    std::size_t word = 0;
    while (word < text.size() && !IsBlank(text[word])) {
      ++word;
    }
    text = text.substr(0, word);
  }
  FFailure = {op.offset, reason, text};
  return false;
}

// lea and the far-pointer loads read an address, never a value.
bool Parser::MemoryWhereNeeded(const assembler::Instruction& out) {
  const ZydisMnemonic m = out.info->zydis;
  const bool memoryOnly = m == ZYDIS_MNEMONIC_LEA || m == ZYDIS_MNEMONIC_LDS ||
                          m == ZYDIS_MNEMONIC_LES || m == ZYDIS_MNEMONIC_LFS ||
                          m == ZYDIS_MNEMONIC_LGS || m == ZYDIS_MNEMONIC_LSS;
  for (std::size_t i = 1; memoryOnly && i < out.operandCount; ++i) {
    if (out.operands[i].kind == OperandKind::Immediate) {
      FFailure = {out.operands[i].offset, AssemblyErrorReason::MemoryOperandNeeded, out.mnemonic};
      return false;
    }
  }
  return true;
}

// cmp bl, 0x1234: an immediate wider than the byte or word register or
// memory operand in front of it.
bool Parser::ImmediateFits(const assembler::Instruction& out) {
  if (out.operandCount < 2) {
    return true;
  }
  const Operand& first = out.operands[0];
  const Operand& last = out.operands[out.operandCount - 1];
  unsigned bits = 0;
  if (first.kind == OperandKind::Register) {
    const ZydisRegisterClass regClass = ZydisRegisterGetClass(first.reg);
    bits = regClass == ZYDIS_REGCLASS_GPR8 ? 8 : regClass == ZYDIS_REGCLASS_GPR16 ? 16 : 0;
  } else if (first.kind == OperandKind::Memory && (first.size == 1 || first.size == 2)) {
    bits = first.size * 8u;
  }
  if (bits == 0 || last.kind != OperandKind::Immediate || !last.label.name.empty() ||
      FitsBits(last.value, bits)) {
    return true;
  }
  std::string_view text = FLine.substr(last.offset);
  text = text.substr(0, std::min(text.find(';'), text.size()));
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  FFailure = {last.offset, AssemblyErrorReason::ImmediateTooWide, text};
  return false;
}

// mov eax, a and push a: the label's address, as NASM reads it; GNU as and
// MASM read the memory at it. Said unless written as offset a; a branch
// target is the same in every dialect. And int 3, which GNU as writes as
// int3.
void Parser::NoteBareLabels(const assembler::Instruction& out) {
  const Operand& first = out.operands[0];
  if (out.info->zydis == ZYDIS_MNEMONIC_INT && out.operandCount == 1 &&
      first.kind == OperandKind::Immediate && first.label.name.empty() && first.value == 3) {
    // The one immediate GNU as writes as another instruction.
    FReadings->push_back({ReadingKind::IntThree, first.offset, out.mnemonic});
  }
  if (IsRelativeBranch(out)) {
    return;
  }
  for (std::size_t i = 0; i < out.operandCount; ++i) {
    const Operand& op = out.operands[i];
    if (op.kind == OperandKind::Immediate && !op.label.name.empty() && !op.addressOf) {
      FReadings->push_back({ReadingKind::BareLabel, op.label.offset, op.label.name});
    }
  }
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
