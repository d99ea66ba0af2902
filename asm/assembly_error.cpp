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

} // namespace

std::string EnglishReason(const AssemblyError& error) {
  switch (error.reason) {
  case AssemblyErrorReason::UnexpectedCharacter:
    return "unexpected character " + Quoted(error.detail);
  case AssemblyErrorReason::UnexpectedToken:
    return error.detail.empty() ? "unexpected end of line" : "unexpected " + Quoted(error.detail);
  case AssemblyErrorReason::UnknownMnemonic:
    return "unknown instruction " + Quoted(error.detail);
  case AssemblyErrorReason::UnknownRegister:
    return "unknown register " + Quoted(error.detail);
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
    return "the instruction at branch target " + error.detail + " was deleted";
  case AssemblyErrorReason::NoEncoding:
    return "no encoding of this instruction gives back the written text";
  case AssemblyErrorReason::LayoutUnstable:
    return "the branch layout does not settle";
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
  case AssemblyErrorReason::UnknownRegister:
    return "未知寄存器 " + Quoted(error.detail);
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
    return "跳转目标 " + error.detail + " 处的指令已被删除";
  case AssemblyErrorReason::NoEncoding:
    return "该指令无法按所写的形式编码";
  case AssemblyErrorReason::LayoutUnstable:
    return "跳转布局无法确定";
  case AssemblyErrorReason::SegmentWithoutBrackets:
    return "不带方括号的段前缀后应为绝对地址（ds:0x10）；寄存器请写在方括号中（ds:[eax]）";
  }
  return "未知错误";
}

std::string EnglishMessage(const AssemblyError& error) {
  return "line " + std::to_string(error.line) + ", column " + std::to_string(error.column) + ": " +
         EnglishReason(error) + "\n" + MessageQuote(error.lineText);
}

std::string ChineseMessage(const AssemblyError& error) {
  return "第 " + std::to_string(error.line) + " 行，第 " + std::to_string(error.column) + " 列：" +
         ChineseReason(error) + "\n" + MessageQuote(error.lineText);
}

} // namespace bytesetasm::assembler
