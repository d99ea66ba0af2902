#include "asm/internal/encoding_lengths.h"

#include "asm/internal/zydis_decoding.h"

#include <algorithm>
#include <utility>

namespace bytesetasm::assembler {

namespace {

constexpr std::uint8_t kOperandSize = 0x66;
constexpr std::uint8_t kRepeat = 0xF3;
constexpr std::uint8_t kNotrack = 0x3E;

ByteString Joined(std::span<const std::uint8_t> head, std::span<const std::uint8_t> middle,
                  std::span<const std::uint8_t> tail) {
  ByteString joined;
  if (head.size() + middle.size() + tail.size() > joined.bytes.size()) {
    return joined; // empty: too long for an instruction
  }
  for (const auto part : {head, middle, tail}) {
    for (const std::uint8_t b : part) {
      joined.Append(b);
    }
  }
  return joined;
}

// The memory operand's other forms. Without displacement (padding): with and
// without a SIB byte of no index, and with a zero displacement of 0, 8 or 32
// bits (8D 36, 8D 76 00, 8D 74 26 00, 8D B6 .., 8D B4 26 ..). With an 8-bit
// one: the same value in 32 bits, as the linker leaves a GOT offset.
void AddressForms(const ZydisDecodedInstruction& insn, std::span<const std::uint8_t> bytes,
                  bool padding, std::vector<ByteString>& forms) {
  const auto& raw = insn.raw;
  const bool sib = (insn.attributes & ZYDIS_ATTRIB_HAS_SIB) != 0;
  if ((insn.attributes & ZYDIS_ATTRIB_HAS_MODRM) == 0 || raw.modrm.mod == 3 ||
      insn.address_width != 32 ||
      (insn.encoding != ZYDIS_INSTRUCTION_ENCODING_LEGACY &&
       insn.encoding != ZYDIS_INSTRUCTION_ENCODING_VEX) ||
      (raw.modrm.mod == 0 && raw.modrm.rm == 5) ||
      (sib && raw.modrm.mod == 0 && raw.sib.base == 5)) {
    return; // no memory, an absolute address, 16-bit addressing or a compressed displacement
  }
  const std::uint8_t base = sib ? raw.sib.base : raw.modrm.rm;
  const std::size_t modrm = raw.modrm.offset;
  const std::size_t end =
      raw.disp.size != 0 ? raw.disp.offset + raw.disp.size / 8 : modrm + (sib ? 2 : 1);
  const std::span<const std::uint8_t> head = bytes.first(modrm);
  const std::span<const std::uint8_t> tail = bytes.subspan(end);
  const auto form = [&](std::uint8_t mod, int sibByte) {
    ByteString middle;
    middle.Append(
        static_cast<std::uint8_t>((mod << 6) | (raw.modrm.reg << 3) | (sibByte < 0 ? base : 4)));
    if (sibByte >= 0) {
      middle.Append(static_cast<std::uint8_t>(sibByte));
    }
    const auto value = static_cast<std::uint32_t>(raw.disp.value);
    for (int k = 0; k < (mod == 1 ? 1 : mod == 2 ? 4 : 0); ++k) {
      middle.Append(static_cast<std::uint8_t>(value >> (8 * k)));
    }
    const ByteString joined = Joined(head, middle.View(), tail);
    if (joined.size != 0) {
      forms.push_back(joined);
    }
  };
  if (raw.disp.value != 0) {
    if (raw.modrm.mod == 1) {
      form(2, sib ? bytes[modrm + 1] : -1);
    }
    return;
  }
  if (!padding) {
    return;
  }
  std::vector<int> sibBytes; // -1: none
  if (sib) {
    sibBytes.push_back(bytes[modrm + 1]);
    if (raw.sib.index == 4 && base != 4) {
      sibBytes.push_back(-1);
    }
  } else {
    sibBytes = {-1, 0x20 | base}; // scale 1, no index
  }
  for (const int sibByte : sibBytes) {
    for (const std::uint8_t mod : {0, 1, 2}) {
      if (mod != 0 || base != 5) { // mod 0 with ebp as base is an absolute address
        form(mod, sibByte);
      }
    }
  }
}

bool IsPadding(const ZydisDecoding& decoded) {
  const ZydisDecodedOperand* operands = decoded.operands;
  return decoded.insn.mnemonic == ZYDIS_MNEMONIC_NOP ||
         (decoded.insn.mnemonic == ZYDIS_MNEMONIC_LEA &&
          operands[1].mem.index == ZYDIS_REGISTER_NONE &&
          operands[1].mem.base == operands[0].reg.value && operands[1].mem.disp.value == 0);
}

// A number of at most 0x80 after " + " or " - " in brackets, off another
// base than esp: an 8-bit displacement as Capstone lists one, which the
// linker may have left in 32 bits (a GOT offset off ebx, or off ebp where a
// function keeps the GOT there).
bool HasShortDisplacement(std::string_view code) {
  const std::size_t open = code.find('[');
  const std::size_t close = code.find(']', open);
  if (open == std::string_view::npos || close == std::string_view::npos) {
    return false;
  }
  const std::string_view inside = code.substr(open, close - open);
  if (inside.starts_with("[esp")) {
    return false; // offsets in the stack frame, which no linker fills in
  }
  const std::size_t sign = inside.find_last_of("+-");
  if (sign == std::string_view::npos || sign + 2 >= inside.size() || inside[sign + 1] != ' ') {
    return false;
  }
  std::string_view number = inside.substr(sign + 2);
  unsigned base = 10;
  if (number.starts_with("0x")) {
    number.remove_prefix(2);
    base = 16;
  }
  unsigned value = 0;
  for (const char c : number) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0 || static_cast<unsigned>(digit) >= base || value > 0x80) {
      return false;
    }
    value = value * base + static_cast<unsigned>(digit);
  }
  return !number.empty() && value <= 0x80;
}

// A line's mnemonic and operands.
std::pair<std::string_view, std::string_view> Words(std::string_view code) {
  const std::size_t word = code.find_first_not_of(" \t");
  if (word == std::string_view::npos) {
    return {};
  }
  const std::size_t end = std::min(code.find_first_of(" \t", word), code.size());
  const std::size_t operand = code.find_first_not_of(" \t", end);
  return {code.substr(word, end - word),
          operand == std::string_view::npos ? std::string_view{} : code.substr(operand)};
}

// The arithmetic group's mnemonics (83 /r ib, and 05, 0D, ... 3D with eax).
bool IsArithmetic(std::string_view mnemonic) {
  for (const std::string_view m : {"add", "or", "adc", "sbb", "and", "sub", "xor", "cmp"}) {
    if (mnemonic == m) {
      return true;
    }
  }
  return false;
}

// An arithmetic operation of eax with an 8-bit immediate (83 /r ib) in its
// accumulator form with 32 bits (05 id for add, 2D id for sub, ...), which
// Capstone lists alike: an assembler writes it where the value is a
// difference of labels it could not size at first (hand-written code that
// computes a jump into unrolled lines).
void AccumulatorForm(const ZydisDecodedInstruction& insn, std::span<const std::uint8_t> bytes,
                     std::vector<ByteString>& forms) {
  if (bytes.size() != 3 || bytes[0] != 0x83 || insn.raw.modrm.mod != 3 || insn.raw.modrm.rm != 0) {
    return;
  }
  ByteString form;
  form.Append(static_cast<std::uint8_t>(0x05 | (insn.raw.modrm.reg << 3)));
  const auto value =
      static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(bytes[2])));
  for (int k = 0; k < 4; ++k) {
    form.Append(static_cast<std::uint8_t>(value >> (8 * k)));
  }
  forms.push_back(form);
}

bool IsGeneralRegister(std::string_view name) {
  for (const std::string_view r : {"eax", "ebx", "ecx", "edx", "esi", "edi", "ebp"}) {
    if (name == r) {
      return true;
    }
  }
  return false;
}

} // namespace

bool EncodingLengths::MayHaveOthers(std::string_view code) {
  const auto [mnemonic, operands] = Words(code);
  const bool toRegister =
      (mnemonic == "jmp" || mnemonic == "call") && code.find('[') == std::string_view::npos;
  return mnemonic == "nop" || mnemonic == "lea" || mnemonic == "ret" || mnemonic == "lfence" ||
         toRegister || IsAccumulatorImmediate(code) || HasShortDisplacement(code);
}

bool EncodingLengths::IsAccumulatorImmediate(std::string_view code) {
  const auto [mnemonic, operands] = Words(code);
  return IsArithmetic(mnemonic) && operands.starts_with("eax, ") &&
         operands.find('[') == std::string_view::npos;
}

bool EncodingLengths::IsJumpThroughEax(std::string_view code) {
  const auto [mnemonic, operands] = Words(code);
  return mnemonic == "jmp" && operands == "eax";
}

bool EncodingLengths::MayBeFiller(std::string_view code) {
  const auto [mnemonic, operands] = Words(code);
  if (mnemonic == "nop" || mnemonic == "ret") {
    return true;
  }
  const std::size_t comma = operands.find(", [");
  return mnemonic == "lea" && comma != std::string_view::npos && operands.ends_with(']') &&
         operands.substr(comma + 3, operands.size() - comma - 4) == operands.substr(0, comma);
}

Filler EncodingLengths::Of(std::span<const std::uint8_t> bytes, std::vector<ByteString>& out) {
  out.clear();
  ByteString own;
  std::copy(bytes.begin(), bytes.end(), own.bytes.begin());
  own.size = bytes.size();
  out.push_back(own);
  const std::optional<ZydisDecoding> decoded = DecodeWithZydis(bytes);
  if (!decoded || decoded->insn.length != bytes.size() || !FDecoder.Decode(bytes, 0, FListed) ||
      FListed.size != bytes.size()) {
    return Filler::None;
  }
  const ZydisMnemonic mnemonic = decoded->insn.mnemonic;
  const bool padding = IsPadding(*decoded);
  std::vector<ByteString> forms = {own};
  AddressForms(decoded->insn, bytes, padding, forms);
  AccumulatorForm(decoded->insn, bytes, forms);
  for (const ByteString& form : forms) {
    Offer(form, out);
  }
  // Then the prefixes that change nothing Capstone 4 lists in front: 66
  // before a nop (once before 90, as xchg ax, ax, or more before one with a
  // memory operand), rep ret and notrack, as compilers write them, and F3
  // before lfence (incsspd, which Capstone 4 does not know).
  const bool indirect = mnemonic == ZYDIS_MNEMONIC_JMP || mnemonic == ZYDIS_MNEMONIC_CALL;
  const std::uint8_t prefix[] = {mnemonic == ZYDIS_MNEMONIC_NOP ? kOperandSize
                                 : indirect                     ? kNotrack
                                                                : kRepeat};
  const bool memory = forms.size() > 1;
  const bool once = mnemonic == ZYDIS_MNEMONIC_RET || mnemonic == ZYDIS_MNEMONIC_LFENCE || indirect;
  const std::size_t most = mnemonic == ZYDIS_MNEMONIC_NOP ? (memory ? own.bytes.size() : 1)
                           : once                         ? 1
                                                          : 0;
  for (std::size_t count = 1; count <= most; ++count) {
    for (ByteString& form : forms) {
      form = Joined(prefix, form.View(), {});
      Offer(form, out);
    }
  }
  std::sort(out.begin(), out.end(),
            [](const ByteString& a, const ByteString& b) { return a.size < b.size; });
  if (padding) {
    return Filler::Padding;
  }
  if (mnemonic == ZYDIS_MNEMONIC_RET) {
    return Filler::Prefix;
  }
  const bool offFrame = std::any_of(
      decoded->operands, decoded->operands + decoded->insn.operand_count,
      [](const ZydisDecodedOperand& operand) {
        return operand.type == ZYDIS_OPERAND_TYPE_MEMORY && operand.mem.base == ZYDIS_REGISTER_EBP;
      });
  return offFrame ? Filler::Frame : Filler::None;
}

bool EncodingLengths::EbpHoldsGot(std::string_view code, bool before) {
  const auto [mnemonic, operands] = Words(code);
  if (mnemonic == "add" && operands.starts_with("ebp, 0x")) {
    return true;
  }
  return before && !(mnemonic == "mov" && operands == "ebp, esp");
}

std::string_view EncodingLengths::GotRegisterAfter(std::string_view code, std::string_view before) {
  const auto [mnemonic, operands] = Words(code);
  const std::size_t comma = operands.find(',');
  const std::string_view first = operands.substr(0, comma);
  if (mnemonic == "add" && IsGeneralRegister(first) &&
      operands.substr(comma == std::string_view::npos ? operands.size() : comma)
          .starts_with(", 0x")) {
    return first;
  }
  const bool reads = mnemonic == "cmp" || mnemonic == "test" || mnemonic == "push";
  return !before.empty() && first == before && !reads ? std::string_view{} : before;
}

std::string_view EncodingLengths::BaseRegister(std::string_view code) {
  const std::size_t open = code.find('[');
  if (open == std::string_view::npos) {
    return {};
  }
  const std::string_view inside = code.substr(open + 1);
  const std::string_view base = inside.substr(0, inside.find_first_of(" +-*]"));
  return IsGeneralRegister(base) ? base : std::string_view{};
}

// Taken when Capstone lists it as the line and no encoding of its length is
// taken yet.
void EncodingLengths::Offer(const ByteString& candidate, std::vector<ByteString>& out) {
  if (candidate.size == 0 || std::any_of(out.begin(), out.end(), [&](const ByteString& taken) {
        return taken.size == candidate.size;
      })) {
    return;
  }
  if (FDecoder.Decode(candidate.View(), 0, FOther) && FOther.size == candidate.size &&
      FOther.mnemonic == FListed.mnemonic && FOther.op_str == FListed.op_str) {
    out.push_back(candidate);
  }
}

} // namespace bytesetasm::assembler
