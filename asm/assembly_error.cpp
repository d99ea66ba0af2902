#include "asm/assembly_error.h"

#include "rtl/message_quote.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace bytesetasm::assembler {

namespace {

// A reason's texts, English and Chinese, with the detail filled in where
// they say: {q} the detail quoted (shortened when long, see MessageQuote),
// {d} the detail as it is, {0} and {1} its first and second blank-separated
// words, {a} and {b} the parts before and after its '|' (names with blanks).
struct ReasonText {
  AssemblyErrorReason reason;
  bool emptyDetail; // the row for an empty detail; the reason's other row takes the rest
  std::string_view english;
  std::string_view chinese;
};

using enum AssemblyErrorReason;

constexpr ReasonText kReasonTexts[] = {
    {UnexpectedCharacter, false, "unexpected character {q}", "无法识别的字符 {q}"},
    {UnexpectedToken, true, "unexpected end of line", "行意外结束"},
    {UnexpectedToken, false, "unexpected {q}", "此处不应出现 {q}"},
    {UnknownMnemonic, false, "unknown instruction {q}", "未知指令 {q}"},
    {InvalidNumber, false, "invalid number {q}", "无效的数值 {q}"},
    {NumberOutOfRange, false, "number out of range {q}", "数值超出范围 {q}"},
    {InvalidMemoryOperand, false, "invalid memory operand", "无效的内存操作数"},
    {AmbiguousMemorySize, false,
     "the memory operand's size is ambiguous: write a size word such as dword ptr",
     "内存操作数的大小不明确，请写出 dword ptr 等大小"},
    {UndefinedLabel, false, "undefined label {q}", "未定义的标号 {q}"},
    {DuplicateLabel, false, "label {q} is already defined", "标号 {q} 重复定义"},
    {TargetOutOfReach, false, "branch target out of reach", "跳转目标超出范围"},
    {DeletedTarget, false, "the instruction at branch target {d} was deleted or moved",
     "跳转目标 {d} 处的指令已被删除或移动"},
    {NoEncoding, false, "no encoding of this instruction gives back the written text",
     "该指令无法按所写的形式编码"},
    {LayoutUnstable, false, "the branch layout does not settle", "跳转布局无法确定"},
    {TargetInsideLostInstruction, false,
     "branch target {0} is inside the instruction at {1}, whose line was deleted or rewritten",
     "跳转目标 {0} 位于 {1} 处的指令内部，而该指令所在的行已被删除或改写"},
    {TargetInsideOriginalInstruction, false,
     "branch target {0} is inside the original's instruction at {1}, which no branch of the "
     "original goes into (use a label, or an instruction's address)",
     "跳转目标 {0} 位于原字节集 {1} "
     "处的指令内部，而原字节集中没有跳转到那里（请使用标号或指令的地址）"},
    {OriginalBranchesOutside, false,
     "the original bytes do not belong to this text: {0} branches where the original's branches "
     "stand go outside its code (another literal, or listed at another --address?)",
     "上方的字节集不是这段汇编的原字节集：汇编中有 {0} "
     "处跳转与原字节集同一位置的跳转目标落在原字节集之外"},
    {OriginalListedFromOtherBytes, false,
     "the original bytes do not belong to this text: line {0} branches to {1}, which starts a "
     "line of this text but no instruction of the original that the text keeps (another "
     "literal, or listed at another --address?)",
     "上方的字节集不是这段汇编的原字节集：第 {0} 行跳转到 "
     "{1}，该处是这段汇编中一行的开头，却不是原字节集中保留下来的指令"},
    {OriginalReadsOtherwise, false,
     "the original bytes do not belong to this text: its numbers fit its own lines, as a listing "
     "of other bytes, and line {0} with its target {1} would bind to the original's instructions "
     "elsewhere (another literal, or listed at another --address?)",
     "上方的字节集不是这段汇编的原字节集：汇编中的跳转目标与它自己的各行相符，像是别的字节集的反汇"
     "编；"
     "按原字节集，第 {0} 行的目标 {1} 会落到别处的指令上"},
    {BranchCheckFailed, false,
     "internal error: the branch written does not reach its target {d} (nothing was written; "
     "please report this text)",
     "内部错误：写出的跳转到不了目标 {d}（未写出任何字节，请报告这段文字）"},
    {SegmentWithoutBrackets, false,
     "a segment without brackets is read as an absolute address (ds:0x10); write the registers "
     "in brackets (ds:[eax])",
     "不带方括号的段前缀后应为绝对地址（ds:0x10）；寄存器请写在方括号中（ds:[eax]）"},
    {ImmediateTooWide, false, "the immediate {q} does not fit in the size of the other operand",
     "立即数 {q} 超出另一个操作数的大小"},
    {ValueExceedsSizeWord, false, "the value does not fit in the size written: {q}",
     "数值超出所写的大小：{q}"},
    {SizeWordMismatch, false,
     "the size word {q} is not an operand size of this instruction with these operands",
     "大小 {q} 不是该指令在这些操作数下的操作数大小"},
    {MemoryOperandNeeded, false,
     "{q} needs a memory operand: write the address in brackets ([label])",
     "{q} 需要内存操作数：请把地址写在方括号中（[标号]）"},
    {ReservedLabelName, false,
     "label {q} is named like a register, size word, prefix or instruction; choose another name",
     "标号 {q} 与寄存器、大小、前缀或指令同名，请换一个名字"},
    {DisplacementSizeWord, false,
     "the size word {q} in brackets asks for a displacement this address cannot have (byte: "
     "-128 to 127 after a register; word: 16-bit registers or an address below 0x10000)",
     "方括号中的大小 {q} 要求的位移与该地址不符（byte：寄存器之后的 -128 到 127；word：16 "
     "位寄存器或 "
     "0x10000 以下的地址）"},
    {DebuggerFormatsMixed, false, "this is {a}'s line, but the listing is {b}'s",
     "本行是 {a} 的格式，而整段清单是 {b} 的"},
    {DebuggerOtherModule, false,
     "this address is in another module than the first line's ({q}); copy one module's code",
     "本行地址所在的模块与第一行的（{q}）不同；请只复制一个模块的代码"},
    {DebuggerBytesNotOneInstruction, false,
     "the bytes {d} do not decode as one whole instruction (the columns disagree, or Capstone 4 "
     "does not know it)",
     "字节 {d} 不能解码为一条完整的指令（各栏不一致，或 Capstone 4 不认识该指令）"},
    {DebuggerAddressNotFollowing, false,
     "the address {0} does not follow the line before, which ends at {1} (copy one stretch of "
     "code)",
     "地址 {0} 没有接在上一行之后（上一行结束于 {1}；请复制连续的一段代码）"},
    {DebuggerName, false,
     "the debugger's name {q} stands for an address no bytes of this line give: write the "
     "address",
     "调试器的名称 {q} 所指的地址无法从本行的字节得知：请写出地址"},
};

const ReasonText* FindReasonText(const AssemblyError& error) {
  for (const ReasonText& row : kReasonTexts) {
    // UnexpectedToken with an empty detail stops at its first row, "unexpected end of line"; with
    // any other detail it passes that row and takes the next.
    if (row.reason == error.reason && (!row.emptyDetail || error.detail.empty())) {
      return &row;
    }
  }
  // Both callers put a fixed text in place of null, so a reason added without a row still gives a
  // message.
  return nullptr;
}

// The n-th blank-separated word of a detail that holds several.
std::string Word(const std::string& detail, int n) {
  std::size_t start = 0;
  // Each round moves start just past one more blank. With too few words it stays npos: "3 10" has
  // no word 2, and the result is empty.
  for (int k = 0; k < n && start != std::string::npos; ++k) {
    start = detail.find(' ', start);
    start = start == std::string::npos ? start : start + 1;
  }
  if (start == std::string::npos) {
    return {};
  }
  // For "3 10" and n = 1, start is 2 and no blank follows, so the count is npos - 2, which substr
  // cuts at the end of the string: "10".
  return detail.substr(start, detail.find(' ', start) - start);
}

// The blanks and line separators that look like a plain blank or like
// nothing (U+00A0, U+3000 the full-width space of Chinese input methods,
// U+2028, ...) as escapes in the style of MessageQuote's (\u3000): quoted
// raw, "unexpected character ' '" would not say which character it is.
std::string WithInvisibleEscaped(const std::string& quoted) {
  std::string out;
  for (std::size_t i = 0; i < quoted.size();) {
    const auto lead = static_cast<unsigned char>(quoted[i]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < quoted.size(); ++k) {
      code = code << 6 | (static_cast<unsigned char>(quoted[i + k]) & 0x3F);
    }
    const bool invisible = code == 0xA0 || code == 0xAD || (code >= 0x2000 && code <= 0x200F) ||
                           code == 0x2028 || code == 0x2029 || code == 0x202F || code == 0x205F ||
                           code == 0x3000 || code == 0xFEFF;
    if (invisible) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code));
      out += escape;
    } else {
      out.append(quoted, i, length);
    }
    i += length;
  }
  return out;
}

std::string Filled(std::string_view text, const std::string& detail) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
      switch (text[i + 1]) {
      case 'q':
        out += '\'';
        out += WithInvisibleEscaped(MessageQuote(detail));
        out += '\'';
        break;
      case 'd':
        out += detail;
        break;
      case 'a':
        out += detail.substr(0, detail.find('|'));
        break;
      case 'b':
        out += detail.substr(std::min(detail.size(), detail.find('|') + 1));
        break;
      default:
        out += Word(detail, text[i + 1] - '0');
        break;
      }
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

} // namespace

bool OriginalDoesNotBelong(AssemblyErrorReason reason) {
  return reason == OriginalBranchesOutside || reason == OriginalListedFromOtherBytes ||
         reason == OriginalReadsOtherwise;
}

std::string EnglishReason(const AssemblyError& error) {
  const ReasonText* row = FindReasonText(error);
  return row == nullptr ? "unknown error" : Filled(row->english, error.detail);
}

std::string ChineseReason(const AssemblyError& error) {
  const ReasonText* row = FindReasonText(error);
  return row == nullptr ? "未知错误" : Filled(row->chinese, error.detail);
}

std::string EnglishMessage(const AssemblyError& error) {
  if (error.line == 0) {
    return EnglishReason(error);
  }
  return "line " + std::to_string(error.line) + ", column " + std::to_string(error.column) + ": " +
         EnglishReason(error) + "\n" + MessageQuote(error.lineText);
}

std::string ChineseMessage(const AssemblyError& error) {
  if (error.line == 0) {
    return ChineseReason(error);
  }
  return "第 " + std::to_string(error.line) + " 行，第 " + std::to_string(error.column) + " 列：" +
         ChineseReason(error) + "\n" + MessageQuote(error.lineText);
}

} // namespace bytesetasm::assembler
