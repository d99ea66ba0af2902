#include "asm/assembly_warning.h"

#include <cstdio>
#include <utility>

namespace bytesetasm::assembler {

std::string AddressText(std::uint64_t address) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address));
  return text;
}

std::string_view ThirtyTwoBitSpelling(std::string_view lowerName) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"pusha", "pushad"}, {"popa", "popad"}, {"pushf", "pushfd"},
      {"popf", "popfd"},   {"iret", "iretd"},
  };
  for (const auto& [name, spelling] : kNames) {
    if (name == lowerName) {
      return spelling;
    }
  }
  return {};
}

namespace {

std::string Line(int line) {
  return std::to_string(line);
}

} // namespace

std::string EnglishMessage(const AssemblyWarning& w) {
  const std::string head = "warning: line " + Line(w.line) + ": ";
  switch (w.kind) {
  case AssemblyWarningKind::TargetInside:
    return head + "branch target " + AddressText(w.target) + " is inside the instruction at line " +
           Line(w.targetLine) +
           "; the code before it may have changed length (give the original bytes, or use a "
           "label)";
  case AssemblyWarningKind::TargetRewritten:
    return head + "branch target " + AddressText(w.target) +
           " was an instruction whose line was rewritten; the branch goes to line " +
           Line(w.targetLine) + ", which took its place (use a label to choose another)";
  case AssemblyWarningKind::TargetHasCopy:
    return head + "branch target " + AddressText(w.target) + " goes to line " + Line(w.targetLine) +
           ", which keeps the original instruction; line " + Line(w.otherLine) +
           " is the same text (use a label to choose it)";
  case AssemblyWarningKind::TargetMoved:
    return head + "branch target " + AddressText(w.target) + " follows its line to line " +
           Line(w.targetLine) + ", found elsewhere in the text (moved there, or a copy)";
  case AssemblyWarningKind::TargetInsideChanged:
    return head + "branch target " + AddressText(w.target) + " is inside the instruction at line " +
           Line(w.targetLine) + ", whose bytes changed";
  case AssemblyWarningKind::CopyAssembledAnew:
    return head + "the same text as line " + Line(w.otherLine) +
           ", which keeps original bytes; this line is assembled anew, and which of the lines with "
           "this text keeps which original bytes was a guess (their bytes differ)";
  case AssemblyWarningKind::SameTextOtherBytes:
    return head + "the original has this text at " + AddressText(w.target) +
           " with other bytes, and that line is gone; this line's bytes are not those";
  case AssemblyWarningKind::OperandSizeMnemonic:
    return head + "'" + w.text + "' is assembled as the 16-bit form, as the listing reads it; " +
           "other assemblers read it as '" + std::string(ThirtyTwoBitSpelling(w.text)) +
           "', the 32-bit form";
  }
  return head;
}

std::string ChineseMessage(const AssemblyWarning& w) {
  const std::string head = "警告：第 " + Line(w.line) + " 行：";
  switch (w.kind) {
  case AssemblyWarningKind::TargetInside:
    return head + "跳转目标 " + AddressText(w.target) + " 位于第 " + Line(w.targetLine) +
           " 行的指令内部；它之前的代码长度可能已改变（请给出原字节集，或使用标号）";
  case AssemblyWarningKind::TargetRewritten:
    return head + "跳转目标 " + AddressText(w.target) +
           " 处指令所在的行已被改写；跳转改到接替它的第 " + Line(w.targetLine) +
           " 行（如需别处请使用标号）";
  case AssemblyWarningKind::TargetHasCopy:
    return head + "跳转目标 " + AddressText(w.target) + " 指向保留原指令的第 " +
           Line(w.targetLine) + " 行；第 " + Line(w.otherLine) +
           " 行与它文字相同（如需跳到那里请使用标号）";
  case AssemblyWarningKind::TargetMoved:
    return head + "跳转目标 " + AddressText(w.target) + " 跟随它的行到了第 " + Line(w.targetLine) +
           " 行，该行出现在文中别处（移动过去的，或是一份副本）";
  case AssemblyWarningKind::TargetInsideChanged:
    return head + "跳转目标 " + AddressText(w.target) + " 位于第 " + Line(w.targetLine) +
           " 行的指令内部，而该指令的字节已改变";
  case AssemblyWarningKind::CopyAssembledAnew:
    return head + "与第 " + Line(w.otherLine) +
           " 行文字相同；本行重新汇编，而文字相同的各行各保留哪条原指令的字节是推测的（它们的字节不"
           "同）";
  case AssemblyWarningKind::SameTextOtherBytes:
    return head + "原字节集在 " + AddressText(w.target) +
           " 处有同样文字但字节不同的指令，而那一行已不在；本行的字节与它不同";
  case AssemblyWarningKind::OperandSizeMnemonic:
    return head + "'" + w.text + "' 按反汇编的读法汇编为 16 位形式；其他汇编器将其视为 32 位的 '" +
           std::string(ThirtyTwoBitSpelling(w.text)) + "'";
  }
  return head;
}

} // namespace bytesetasm::assembler
