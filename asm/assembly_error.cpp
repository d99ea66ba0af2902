#include "asm/assembly_error.h"

#include "rtl/message_quote.h"

namespace bytesetasm::assembler {

namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  quoted += MessageQuote(text);
  quoted += '\'';
  return quoted;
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

} // namespace

std::string EnglishReason(const AssemblyError& error) {
  switch (error.reason) {
  case AssemblyErrorReason::UnexpectedCharacter:
    return "unexpected character " + Quoted(error.detail);
  case AssemblyErrorReason::UnexpectedToken:
    return error.detail.empty() ? "unexpected end of line" : "unexpected " + Quoted(error.detail);
  case AssemblyErrorReason::UnknownMnemonic:
    return "unknown instruction " + Quoted(error.detail);
  case AssemblyErrorReason::InvalidNumber:
    return "invalid number " + Quoted(error.detail);
  case AssemblyErrorReason::NumberOutOfRange:
    return "number out of range " + Quoted(error.detail);
  case AssemblyErrorReason::InvalidMemoryOperand:
    return "invalid memory operand";
  case AssemblyErrorReason::AmbiguousMemorySize:
    return "the memory operand's size is ambiguous: write a size word such as dword ptr";
  case AssemblyErrorReason::UndefinedLabel:
    return "undefined label " + Quoted(error.detail);
  case AssemblyErrorReason::DuplicateLabel:
    return "label " + Quoted(error.detail) + " is already defined";
  case AssemblyErrorReason::TargetOutOfReach:
    return "branch target out of reach";
  case AssemblyErrorReason::DeletedTarget:
    return "the instruction at branch target " + error.detail + " was deleted or moved";
  case AssemblyErrorReason::NoEncoding:
    return "no encoding of this instruction gives back the written text";
  case AssemblyErrorReason::LayoutUnstable:
    return "the branch layout does not settle";
  case AssemblyErrorReason::TargetInsideLostInstruction:
    return "branch target " + Word(error.detail, 0) + " is inside the instruction at " +
           Word(error.detail, 1) + ", whose line was deleted or rewritten";
  case AssemblyErrorReason::OriginalFewLinesInCommon:
    return "the original bytes do not belong to this text: only " + Word(error.detail, 0) +
           " of their " + Word(error.detail, 1) +
           " instructions keep their line (another literal, or listed at another --address?)";
  case AssemblyErrorReason::OriginalBranchesDisagree:
    return "the original bytes do not belong to this text: " + Word(error.detail, 0) +
           " branches where the original has branches go elsewhere (another literal, or listed "
           "at another --address?)";
  case AssemblyErrorReason::BranchCheckFailed:
    return "internal error: the branch written does not reach its target " + error.detail +
           " (nothing was written; please report this text)";
  case AssemblyErrorReason::SegmentWithoutBrackets:
    return "a segment without brackets is read as an absolute address (ds:0x10); write the "
           "registers in brackets (ds:[eax])";
  }
  return "unknown error";
}

std::string ChineseReason(const AssemblyError& error) {
  switch (error.reason) {
  case AssemblyErrorReason::UnexpectedCharacter:
    return "无法识别的字符 " + Quoted(error.detail);
  case AssemblyErrorReason::UnexpectedToken:
    return error.detail.empty() ? "行意外结束" : "此处不应出现 " + Quoted(error.detail);
  case AssemblyErrorReason::UnknownMnemonic:
    return "未知指令 " + Quoted(error.detail);
  case AssemblyErrorReason::InvalidNumber:
    return "无效的数值 " + Quoted(error.detail);
  case AssemblyErrorReason::NumberOutOfRange:
    return "数值超出范围 " + Quoted(error.detail);
  case AssemblyErrorReason::InvalidMemoryOperand:
    return "无效的内存操作数";
  case AssemblyErrorReason::AmbiguousMemorySize:
    return "内存操作数的大小不明确，请写出 dword ptr 等大小";
  case AssemblyErrorReason::UndefinedLabel:
    return "未定义的标号 " + Quoted(error.detail);
  case AssemblyErrorReason::DuplicateLabel:
    return "标号 " + Quoted(error.detail) + " 重复定义";
  case AssemblyErrorReason::TargetOutOfReach:
    return "跳转目标超出范围";
  case AssemblyErrorReason::DeletedTarget:
    return "跳转目标 " + error.detail + " 处的指令已被删除或移动";
  case AssemblyErrorReason::NoEncoding:
    return "该指令无法按所写的形式编码";
  case AssemblyErrorReason::LayoutUnstable:
    return "跳转布局无法确定";
  case AssemblyErrorReason::TargetInsideLostInstruction:
    return "跳转目标 " + Word(error.detail, 0) + " 位于 " + Word(error.detail, 1) +
           " 处的指令内部，而该指令所在的行已被删除或改写";
  case AssemblyErrorReason::OriginalFewLinesInCommon:
    return "上方的字节集不是这段汇编的原字节集：其 " + Word(error.detail, 1) + " 条指令中只有 " +
           Word(error.detail, 0) + " 条的行保留在汇编中";
  case AssemblyErrorReason::OriginalBranchesDisagree:
    return "上方的字节集不是这段汇编的原字节集：汇编中有 " + Word(error.detail, 0) +
           " 处跳转与原字节集同一位置的跳转目标不同";
  case AssemblyErrorReason::BranchCheckFailed:
    return "内部错误：写出的跳转到不了目标 " + error.detail + "（未写出任何字节，请报告这段文字）";
  case AssemblyErrorReason::SegmentWithoutBrackets:
    return "不带方括号的段前缀后应为绝对地址（ds:0x10）；寄存器请写在方括号中（ds:[eax]）";
  }
  return "未知错误";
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
