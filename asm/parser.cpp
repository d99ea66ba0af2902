#include "asm/internal/parser.h"

#include "asm/internal/capstone_quirks.h"
#include "asm/internal/intel_number.h"
#include "asm/internal/names.h"
#include "asm/internal/tokenizer.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace bytesetasm::assembler {

namespace {

class Parser {
public:
  Parser(std::string_view line, const TokenLine& tokens, LineFailure& failure)
      : FLine(line), FTokens(tokens), FFailure(failure) {}

  void Labels(assembler::Statement& out) {
    out.labels.clear();
    while (Peek().kind == TokenKind::Word && Peek(1).kind == TokenKind::Colon) {
      out.labels.push_back({Peek().text, Peek().offset});
      FPos += 2;
    }
  }

  bool Statement(assembler::Statement& out) {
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

private:
  const Token& Peek(std::size_t ahead = 0) const {
    const std::size_t at = FPos + ahead;
    return FTokens.tokens[at < FTokens.count ? at : FTokens.count];
  }

  static std::optional<std::uint8_t> LonePrefixByte(std::string_view word) {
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

  bool Fail(const Token& token, AssemblyErrorReason reason = AssemblyErrorReason::UnexpectedToken) {
    FFailure = {token.offset, reason, token.text};
    return false;
  }

  // Unexpected: the tokens from `open` to `close` as written ({k9}, {disp9}).
  bool FailWhole(const Token& open, const Token& close) {
    FFailure = {open.offset, AssemblyErrorReason::UnexpectedToken,
                std::string_view(open.text.data(), static_cast<std::size_t>(close.text.data() + 1 -
                                                                            open.text.data()))};
    return false;
  }

  bool Expect(TokenKind kind) {
    if (Peek().kind != kind) {
      return Fail(Peek());
    }
    ++FPos;
    return true;
  }

  bool Number(const Token& token, std::uint64_t& value) {
    bool overflow = false;
    if (!ReadIntelNumber(token.text, value, overflow)) {
      return Fail(token, overflow ? AssemblyErrorReason::NumberOutOfRange
                                  : AssemblyErrorReason::InvalidNumber);
    }
    return true;
  }

  // [+|-] number, as a signed 64-bit value (unsigned values above 2^63 wrap).
  // Signed numbers added to `value` (wrapping, as addresses wrap) up to the
  // first token that is no '+' or '-'.
  bool AddNumbers(std::int64_t& value) {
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

  bool SignedNumber(std::int64_t& value) {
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

  bool DataList(std::vector<std::uint8_t>& data) {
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

  bool Instruction(assembler::Instruction& out) {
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
    char buffer[32];
    while (PrefixWord(out)) {
    }
    const Token& mnemonic = Peek();
    if (mnemonic.kind == TokenKind::LeftBrace && Peek(2).kind == TokenKind::RightBrace) {
      return FailWhole(mnemonic, Peek(2)); // no pseudo-prefix: {disp9}, {sae} in front
    }
    if (mnemonic.kind != TokenKind::Word) {
      return Fail(mnemonic);
    }
    out.mnemonic = mnemonic.text;
    out.info = nullptr;
    if (mnemonic.text.size() < sizeof buffer) {
      const std::string_view name = ToLower(mnemonic.text, buffer);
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
    if (Peek(1).kind == TokenKind::Minus && Peek(2).kind == TokenKind::Word &&
        Peek(1).offset == mnemonic.offset + mnemonic.text.size() &&
        Peek(2).offset == Peek(1).offset + 1 && mnemonic.text.size() + Peek(2).text.size() < 32) {
      // objdump's xcrypt-cbc and xstore-rng.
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
    if (out.info == nullptr) {
      return Fail(mnemonic, AssemblyErrorReason::UnknownMnemonic);
    }
    ++FPos;
    if (Peek().kind == TokenKind::LeftParen) {
      // objdump's note after a name: fneni(8087 only).
      std::size_t close = FPos;
      while (close < FTokens.count && FTokens.tokens[close].kind != TokenKind::RightParen) {
        ++close;
      }
      if (close + 1 == FTokens.count) {
        FPos = close + 1;
      }
    }
    if (Peek().kind == TokenKind::End) {
      return SizedString(out) && ImpliedOperands(out);
    }
    out.listingSpacing =
        Peek().offset ==
        static_cast<std::size_t>(out.mnemonic.data() - FLine.data()) + out.mnemonic.size() + 2;
    bool toForm = false;
    while (true) {
      if (Peek().kind == TokenKind::Word && Peek(1).kind == TokenKind::Word &&
          Peek().text.size() == 2 && ToLower(Peek().text, buffer) == "to") {
        // NASM's fadd to st3: st3 is the destination, st0 the source.
        toForm = true;
        ++FPos;
      }
      if (Peek().kind == TokenKind::LeftBrace && (Peek(3).kind != TokenKind::Comma || SaeAhead())) {
        // {sae} or {rn-sae} on its own after the operands, or NASM's {sae}
        // before the immediate (vrndscalesd xmm6, xmm5, xmm4, {sae}, 0xab).
        Operand scratch;
        scratch.sae = out.sae;
        if (!Decoration(scratch, true)) {
          return false;
        }
        out.rounding = scratch.rounding;
        out.sae = scratch.sae;
      } else {
        if (out.operandCount == out.operands.size()) {
          return Fail(Peek());
        }
        if (!OperandAt(out.operands[out.operandCount])) {
          return false;
        }
        ++out.operandCount;
        LiftSae(out, out.operands[out.operandCount - 1]);
        out.strictImmediate = out.strictImmediate || FStrictImmediate;
      }
      if (Peek().kind == TokenKind::Comma && Peek(1).offset != Peek().offset + 2) {
        out.listingSpacing = false;
      }
      if (Peek().kind == TokenKind::End) {
        if (toForm && out.operandCount == 1) {
          Operand& top = out.operands[out.operandCount++];
          top = Operand{};
          top.reg = ZYDIS_REGISTER_ST0;
          top.offset = out.operands[0].offset;
        }
        ReadAsCapstoneMeans(out);
        return FarOnlyOnBranches(out) && SizedString(out) && ImpliedOperands(out);
      }
      if (!Expect(TokenKind::Comma)) {
        return false;
      }
    }
  }

  // One prefix word, pseudo-prefix in braces or prefix byte written as a
  // word in front of the mnemonic; false when there is none.
  bool PrefixWord(assembler::Instruction& out) {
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

  // NASM's far names the pointer a far jmp or call reads, and nothing else.
  bool FarOnlyOnBranches(const assembler::Instruction& out) {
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

  // {sae} as an operand of its own: it is no mask like {k1} before a memory
  // operand.
  bool SaeAhead() const {
    char buffer[32];
    return Peek().kind == TokenKind::LeftBrace && Peek(1).kind == TokenKind::Word &&
           Peek(2).kind == TokenKind::RightBrace && Peek(1).text.size() < sizeof buffer &&
           ToLower(Peek(1).text, buffer) == "sae";
  }

  static bool IsGenericStringName(std::string_view name) {
    static constexpr std::string_view kNames[] = {"movs", "cmps", "stos", "lods",
                                                  "scas", "ins",  "outs"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
  }

  // The sized name of a string instruction written by its generic name
  // (movs byte ptr es:[edi], byte ptr [esi]); an explicit ds: on the source
  // is the default segment and needs no prefix.
  bool SizedString(assembler::Instruction& out) {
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

  // {sae} and a rounding mode belong to the instruction wherever they are
  // written: GNU objdump puts them on the last register, Capstone on the
  // first, NASM on its own before the immediate. Each tool's syntax, read
  // alike, rather than a quirk of Capstone's, so it stays here.
  static void LiftSae(assembler::Instruction& out, Operand& op) {
    if (op.sae) {
      out.sae = true;
      op.sae = false;
    }
    if (op.rounding != ZYDIS_ROUNDING_MODE_INVALID) {
      out.rounding = op.rounding;
      op.rounding = ZYDIS_ROUNDING_MODE_INVALID;
    }
  }

  // Operands other assemblers let the text leave out, or write where
  // Capstone leaves them out: the count 1 of shifts and rotates, the
  // implicit xmm0 of the SSE blends and sha256rnds2, the eax of vmload,
  // vmsave, vmrun and skinit, the eax and ecx of invlpga.
  static bool ImpliedOperands(assembler::Instruction& out) {
    const ZydisMnemonic m = out.info->zydis;
    const bool blend = m == ZYDIS_MNEMONIC_PBLENDVB || m == ZYDIS_MNEMONIC_BLENDVPS ||
                       m == ZYDIS_MNEMONIC_BLENDVPD || m == ZYDIS_MNEMONIC_SHA256RNDS2;
    if (blend && out.operandCount == 3 && out.operands[2].kind == OperandKind::Register &&
        out.operands[2].reg == ZYDIS_REGISTER_XMM0) {
      --out.operandCount;
    }
    // NASM's pinsrb xmm2, cl: the instruction reads the whole register.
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
    // NASM's movzx dx, [eax]: into a 16-bit register the manual extends a
    // byte only.
    const bool extend = m == ZYDIS_MNEMONIC_MOVZX || m == ZYDIS_MNEMONIC_MOVSX;
    if (extend && out.operandCount == 2 && out.operands[0].kind == OperandKind::Register &&
        ZydisRegisterGetClass(out.operands[0].reg) == ZYDIS_REGCLASS_GPR16 &&
        out.operands[1].kind == OperandKind::Memory && out.operands[1].size == 0) {
      out.operands[1].size = 1;
    }
    // objdump's xlat BYTE PTR ds:[ebx]: the operand is implied.
    if (m == ZYDIS_MNEMONIC_XLAT && out.operandCount == 1 &&
        out.operands[0].kind == OperandKind::Memory &&
        (out.operands[0].base == ZYDIS_REGISTER_EBX || out.operands[0].base == ZYDIS_REGISTER_BX) &&
        out.operands[0].index == ZYDIS_REGISTER_NONE && out.operands[0].value == 0 &&
        (out.operands[0].segment == ZYDIS_REGISTER_DS ||
         out.operands[0].segment == ZYDIS_REGISTER_NONE)) {
      out.operandCount = 0;
    }
    const bool svm = m == ZYDIS_MNEMONIC_VMLOAD || m == ZYDIS_MNEMONIC_VMSAVE ||
                     m == ZYDIS_MNEMONIC_VMRUN || m == ZYDIS_MNEMONIC_SKINIT;
    if (svm && out.operandCount == 0) {
      Operand& eax = out.operands[out.operandCount++];
      eax = Operand{};
      eax.reg = ZYDIS_REGISTER_EAX;
      eax.offset = out.offset;
    }
    if (m == ZYDIS_MNEMONIC_INVLPGA && out.operandCount == 0) {
      for (const ZydisRegister reg : {ZYDIS_REGISTER_EAX, ZYDIS_REGISTER_ECX}) {
        Operand& op = out.operands[out.operandCount++];
        op = Operand{};
        op.reg = reg;
        op.offset = out.offset;
      }
    }
    const bool shift = m == ZYDIS_MNEMONIC_ROL || m == ZYDIS_MNEMONIC_ROR ||
                       m == ZYDIS_MNEMONIC_RCL || m == ZYDIS_MNEMONIC_RCR ||
                       m == ZYDIS_MNEMONIC_SHL || m == ZYDIS_MNEMONIC_SHR ||
                       m == ZYDIS_MNEMONIC_SAR;
    if (shift && out.operandCount == 1) {
      Operand& count = out.operands[out.operandCount++];
      count = Operand{};
      count.kind = OperandKind::Immediate;
      count.value = 1;
      count.offset = out.operands[0].offset;
    }
    return true;
  }

  // A register name, with st(i) and st written as x87 registers.
  ZydisRegister RegisterAt(std::size_t& length) {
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

  // The words of NASM's far, word far or dword far in front of a memory
  // operand, `word` the first of them in lower case; 0 when there are none.
  std::size_t FarPointerWords(std::string_view word) const {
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

  bool OperandAt(Operand& op) {
    op = Operand{};
    op.offset = Peek().offset;
    char buffer[32];
    bool sized = false;
    if (Peek().kind == TokenKind::Word && Peek().text.size() < sizeof buffer &&
        Peek(1).kind != TokenKind::Comma && Peek(1).kind != TokenKind::End) {
      const std::string_view word = ToLower(Peek().text, buffer);
      if (word == "short" || word == "near") {
        op.branchWidth = word == "short" ? 8 : 32;
        ++FPos;
      } else if (const std::size_t words = FarPointerWords(word)) {
        // NASM's call far [eax] and call dword far [eax]: a 16:32 pointer
        // in memory; call word far [eax]: a 16:16 one.
        FPos += words;
        if (!Memory(op)) {
          return false;
        }
        op.size = word == "word" ? kFarPointer16Bytes : kFarPointerBytes;
        op.far = true;
        return true;
      }
    }
    bool strict = false;
    if (Peek().kind == TokenKind::Word && Peek().text.size() < sizeof buffer &&
        ToLower(Peek().text, buffer) == "strict") {
      strict = true; // NASM: the size as written
      ++FPos;
    }
    if (Peek().kind == TokenKind::Word && Peek().text.size() < sizeof buffer) {
      const std::string_view word = ToLower(Peek().text, buffer);
      if (const auto bytes = SizeWordBytes(word)) {
        op.size = *bytes;
        sized = true;
        ++FPos;
        if (Peek().kind == TokenKind::Word && Peek().text.size() < sizeof buffer) {
          const std::string_view next = ToLower(Peek().text, buffer);
          if (next == "ptr") {
            ++FPos;
          } else if (next == "bcst") {
            // GNU objdump's DWORD BCST [eax]: a broadcast element.
            op.broadcast = kAnyBroadcast;
            ++FPos;
          }
        }
      } else if (word == "ptr") {
        sized = true;
        ++FPos;
      }
    }
    if (Peek().kind == TokenKind::LeftBrace && Peek(3).kind == TokenKind::Comma && !sized) {
      // Capstone's vgatherpf0dpd {k1}, dword ptr [...]: the mask of the
      // memory operand after it. Capstone's syntax for the mask of an
      // instruction whose only operand is memory, read by the grammar of
      // operands like NASM's [...]{k1}; no bytes or comparison answer it.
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
    std::size_t length = 0;
    const ZydisRegister reg = RegisterAt(length);
    if (reg != ZYDIS_REGISTER_NONE) {
      if (IsSegmentRegister(reg) && Peek(1).kind == TokenKind::Colon) {
        op.segment = reg;
        FPos += 2;
        return Memory(op);
      }
      if (sized) {
        return Fail(Peek(), AssemblyErrorReason::InvalidMemoryOperand);
      }
      FPos += length;
      op.kind = OperandKind::Register;
      op.reg = reg;
      return Decorations(op);
    }
    if (Peek().kind == TokenKind::LeftBracket) {
      return Memory(op);
    }
    if (sized && op.broadcast == 0 &&
        (Peek().kind == TokenKind::Number || Peek().kind == TokenKind::Plus ||
         Peek().kind == TokenKind::Minus)) {
      // NASM's byte 0x64, dword 5: an immediate's size, which its value and
      // the other operand already fix; NASM's call word 0x10:0x20 (kept).
      sized = false;
      FStrictImmediate = strict && op.size >= 2;
      if (Peek(1).kind != TokenKind::Colon) {
        op.size = 0;
      }
    }
    if (sized) {
      return Fail(Peek(), AssemblyErrorReason::InvalidMemoryOperand);
    }
    if (Peek().kind == TokenKind::Number && Peek(1).kind == TokenKind::Colon) {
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
    op.kind = OperandKind::Immediate;
    if ((Peek().kind == TokenKind::Word || Peek().kind == TokenKind::Number) &&
        Peek(1).kind == TokenKind::Annotation) {
      // GNU objdump's "jmp 1f <top+0x1f>": an address in hex without 0x.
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

  // '[' terms ']' with the segment, if any, already read.
  bool Memory(Operand& op) {
    op.kind = OperandKind::Memory;
    if (op.segment != ZYDIS_REGISTER_NONE && Peek().kind != TokenKind::LeftBracket) {
      return BareDisplacement(op);
    }
    if (!Expect(TokenKind::LeftBracket)) {
      return false;
    }
    char buffer[32];
    if (Peek().kind == TokenKind::Word && Peek().text.size() < sizeof buffer &&
        Peek(1).kind != TokenKind::Colon) {
      const std::string_view word = ToLower(Peek().text, buffer);
      if (word == "byte" || word == "word" || word == "dword") {
        ++FPos; // NASM's [dword 0x10]: the displacement's size
      }
    }
    std::size_t length = 0;
    if (op.segment == ZYDIS_REGISTER_NONE && Peek(1).kind == TokenKind::Colon) {
      const ZydisRegister segment = RegisterAt(length);
      if (!IsSegmentRegister(segment)) {
        return Fail(Peek(), AssemblyErrorReason::InvalidMemoryOperand);
      }
      op.segment = segment;
      FPos += 2;
    }
    bool negative = false;
    while (true) {
      const Token& term = Peek();
      const ZydisRegister reg = RegisterAt(length);
      if (reg != ZYDIS_REGISTER_NONE) {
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
        if (!AddRegister(op, reg, scale, term)) {
          return false;
        }
      } else if (term.kind == TokenKind::Number) {
        std::uint64_t value = 0;
        if (!Number(term, value)) {
          return false;
        }
        ++FPos;
        if (Peek().kind == TokenKind::Star) {
          ++FPos;
          const Token& indexToken = Peek();
          const ZydisRegister index = RegisterAt(length);
          if (index == ZYDIS_REGISTER_NONE || negative) {
            return Fail(indexToken, AssemblyErrorReason::InvalidMemoryOperand);
          }
          FPos += length;
          if (!AddRegister(op, index, value, indexToken)) {
            return false;
          }
        } else {
          const std::uint64_t term64 = negative ? 0 - value : value;
          op.value = static_cast<std::int64_t>(static_cast<std::uint64_t>(op.value) + term64);
        }
      } else if (IsNoIndex(term) && !negative) {
        // objdump's eiz*2: a SIB byte without an index, the same address.
        ++FPos;
        if (Peek().kind == TokenKind::Star) {
          ++FPos;
          std::uint64_t scale = 0;
          if (Peek().kind != TokenKind::Number || !Number(Peek(), scale)) {
            return Peek().kind == TokenKind::Number ? false : Fail(Peek());
          }
          if (scale != 1 && scale != 2 && scale != 4 && scale != 8) {
            return Fail(Peek(), AssemblyErrorReason::InvalidMemoryOperand);
          }
          ++FPos;
        }
      } else if (term.kind == TokenKind::Word && op.label.name.empty() && !negative) {
        op.label = {term.text, term.offset};
        ++FPos;
      } else {
        return Fail(term, term.kind == TokenKind::Word ? AssemblyErrorReason::InvalidMemoryOperand
                                                       : AssemblyErrorReason::UnexpectedToken);
      }
      if (Peek().kind == TokenKind::RightBracket) {
        ++FPos;
        return Decorations(op);
      }
      if (Peek().kind != TokenKind::Plus && Peek().kind != TokenKind::Minus) {
        return Fail(Peek());
      }
      negative = Peek().kind == TokenKind::Minus;
      ++FPos;
    }
  }

  static bool IsNoIndex(const Token& token) {
    char buffer[32];
    return token.kind == TokenKind::Word && token.text.size() == 3 &&
           ToLower(token.text, buffer) == "eiz";
  }

  // GNU objdump's gs:0x8 and ds:0x1cf01cf0: an absolute address after the
  // segment, without brackets.
  bool BareDisplacement(Operand& op) {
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
  bool AddRegister(Operand& op, ZydisRegister reg, std::optional<std::uint64_t> scale,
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

  bool Decorations(Operand& op) {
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
  bool Decoration(Operand& op, bool alone) {
    const Token& open = Peek();
    ++FPos;
    char text[32];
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
    const Token& close = Peek();
    ++FPos;
    const std::string_view word(text, length);
    const ZydisRegister mask = FindRegister(word);
    bool fits = false;
    if (mask != ZYDIS_REGISTER_NONE && ZydisRegisterGetClass(mask) == ZYDIS_REGCLASS_MASK) {
      fits = !alone && op.mask == ZYDIS_REGISTER_NONE;
      op.mask = mask;
    } else if (word == "z") {
      fits = !alone && !op.zeroing;
      op.zeroing = true;
    } else if (word == "sae") {
      fits = !op.sae;
      op.sae = true;
    } else if (word == "rn-sae" || word == "rd-sae" || word == "ru-sae" || word == "rz-sae") {
      fits = !op.sae;
      op.sae = true;
      op.rounding = word[1] == 'n'   ? ZYDIS_ROUNDING_MODE_RN
                    : word[1] == 'd' ? ZYDIS_ROUNDING_MODE_RD
                    : word[1] == 'u' ? ZYDIS_ROUNDING_MODE_RU
                                     : ZYDIS_ROUNDING_MODE_RZ;
    } else if (word == "1to2" || word == "1to4" || word == "1to8" || word == "1to16" ||
               word == "1to32" || word == "1to64") {
      fits = !alone && op.broadcast == 0;
      op.broadcast = static_cast<std::uint8_t>(std::stoi(std::string(word.substr(3))));
    }
    if (!fits) {
      return FailWhole(open, close);
    }
    return true;
  }

  std::string_view FLine;
  const TokenLine& FTokens;
  LineFailure& FFailure;
  std::size_t FPos = 0;
  bool FGenericString = false;   // the mnemonic is movs, lods, ... without a size
  bool FStrictImmediate = false; // strict word or dword before an immediate
};

} // namespace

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
