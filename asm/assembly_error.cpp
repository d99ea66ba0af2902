#include "asm/assembly_error.h"

#include "rtl/message_quote.h"

#include <algorithm>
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
    {OriginalFewLinesInCommon, false,
     "the original bytes do not belong to this text: only {0} of their {1} instructions keep "
     "their line (another literal, or listed at another --address?)",
     "上方的字节集不是这段汇编的原字节集：其 {1} 条指令中只有 {0} 条的行保留在汇编中"},
    {OriginalBranchesDisagree, false,
     "the original bytes do not belong to this text: {0} branches where the original has "
     "branches go elsewhere (another literal, or listed at another --address?)",
     "上方的字节集不是这段汇编的原字节集：汇编中有 {0} 处跳转与原字节集同一位置的跳转目标不同"},
    {BranchCheckFailed, false,
     "internal error: the branch written does not reach its target {d} (nothing was written; "
     "please report this text)",
     "内部错误：写出的跳转到不了目标 {d}（未写出任何字节，请报告这段文字）"},
    {SegmentWithoutBrackets, false,
     "a segment without brackets is read as an absolute address (ds:0x10); write the registers "
     "in brackets (ds:[eax])",
     "不带方括号的段前缀后应为绝对地址（ds:0x10）；寄存器请写在方括号中（ds:[eax]）"},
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
    if (row.reason == error.reason && (!row.emptyDetail || error.detail.empty())) {
      return &row;
    }
  }
  return nullptr;
}

// The n-th blank-separated word of a detail that holds several.
std::string Word(const std::string& detail, int n) {
  std::size_t start = 0;
  for (int k = 0; k < n && start != std::string::npos; ++k) {
    start = detail.find(' ', start);
    start = start == std::string::npos ? start : start + 1;
  }
  if (start == std::string::npos) {
    return {};
  }
  return detail.substr(start, detail.find(' ', start) - start);
}

std::string Filled(std::string_view text, const std::string& detail) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
      switch (text[i + 1]) {
      case 'q':
        out += '\'';
        out += MessageQuote(detail);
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
