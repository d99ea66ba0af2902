#include "asm/assembly_warning.h"

#include "asm/internal/tokenizer.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace bytesetasm::assembler {

std::string AddressText(std::uint64_t address) {
  char text[24];
  // The longest result, 0x and 16 digits with the closing zero, takes 19 of the 24 bytes. The cast
  // makes the argument match %llx where std::uint64_t is another integer type.
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address));
  return text;
}

// The match is exact, so "PUSHA" finds nothing, and neither does "pushad", which is already the
// 32-bit spelling. The returned view points into a string literal and stays valid after the call.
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

// A warning's texts after its head, English and Chinese, with the warning's
// values where they say: {target} the address, {targetLine}, {otherLine},
// {text} the mnemonic as written, {spelling} its 32-bit spelling, and the
// full-width characters of the line and what they are read as.
struct WarningText {
  AssemblyWarningKind kind;
  std::string_view english;
  std::string_view chinese;
};

using enum AssemblyWarningKind;

constexpr WarningText kWarningTexts[] = {
    {TargetInside,
     "branch target {target} is inside the instruction at line {targetLine}; the code before it "
     "may have changed length (give the original bytes, or use a label)",
     "跳转目标 {target} 位于第 {targetLine} 行的指令内部；它之前的代码长度可能已改变（请给出原字节"
     "集，或使用标号）"},
    {TargetRewritten,
     "branch target {target} was an instruction whose line was rewritten; the branch goes to line "
     "{targetLine}, which took its place (use a label to choose another)",
     "跳转目标 {target} 处指令所在的行已被改写；跳转改到接替它的第 {targetLine} 行（如需别处请使用"
     "标号）"},
    {TargetHasCopy,
     "branch target {target} goes to line {targetLine}, which keeps the original instruction; "
     "line {otherLine} is the same text (use a label to choose it)",
     "跳转目标 {target} 指向保留原指令的第 {targetLine} 行；第 {otherLine} 行与它文字相同（如需跳到"
     "那里请使用标号）"},
    {TargetMoved,
     "branch target {target} follows its line to line {targetLine}, found elsewhere in the text "
     "(moved there, or a copy)",
     "跳转目标 {target} 跟随它的行到了第 {targetLine} 行，该行出现在文中别处（移动过去的，或是一份"
     "副本）"},
    {TargetInsideChanged,
     "branch target {target} is inside the instruction at line {targetLine}, whose bytes changed",
     "跳转目标 {target} 位于第 {targetLine} 行的指令内部，而该指令的字节已改变"},
    {TargetReadTwoWays,
     "branch target {target} is read as the original's instruction there, now line "
     "{targetLine}; in the new code {target} starts line {otherLine} (if the text was listed "
     "from other bytes, give those or none; or use a label)",
     "跳转目标 {target} 按原字节集中该处的指令读取，它现在是第 {targetLine} 行；而在新代码中 "
     "{target} "
     "是第 {otherLine} "
     "行的开头（若这段汇编是从别的字节集反汇编来的，请给出那个字节集或不给；或使用标号）"},
    {TargetOutsideReadTwoWays,
     "branch target {target} lies outside the original and the branch goes to that address; "
     "read as this text's own listing, {target} starts line {otherLine} (if the text was listed "
     "from other bytes, give those or none; or use a label)",
     "跳转目标 {target} 在原字节集之外，跳转直接到这个地址；而按这段汇编自己的反汇编来读，{target} "
     "是第 "
     "{otherLine} "
     "行的开头（若这段汇编是从别的字节集反汇编来的，请给出那个字节集或不给；或使用标号）"},
    {TargetReadTwoWaysPastEnd,
     "branch target {target} is read as the original's instruction there, now line "
     "{targetLine}; read as this text's own listing, {target} lies past its end (if the text was "
     "listed from other bytes, give those or none; or use a label)",
     "跳转目标 {target} 按原字节集中该处的指令读取，它现在是第 {targetLine} 行；而按这段汇编自己的"
     "反汇编来读，{target} 在代码末尾之后（若这段汇编是从别的字节集反汇编来的，请给出那个字节集或不"
     "给；或使用标号）"},
    {SameTextOtherBytes,
     "the original has this text at {target} with other bytes, and that line is gone; this line's "
     "bytes are not those",
     "原字节集在 {target} 处有同样文字但字节不同的指令，而那一行已不在；本行的字节与它不同"},
    {OperandSizeMnemonic,
     "'{text}' is assembled as the 16-bit form, as the listing reads it; other assemblers read it "
     "as '{spelling}', the 32-bit form",
     "'{text}' 按反汇编的读法汇编为 16 位形式；其他汇编器将其视为 32 位的 '{spelling}'"},
    {BareLabelAddress,
     "'{text}' is read as the label's address, an immediate, as NASM reads it; GNU as and MASM "
     "read the memory at the label (write 'offset {text}' for the address, '[{text}]' for the "
     "memory)",
     "'{text}' 按 NASM 的读法视为标号的地址（立即数）；GNU as 和 MASM "
     "视为读取该标号处的内存（地址请"
     "写 'offset {text}'，内存请写 '[{text}]'）"},
    {LeadingZeroDecimal,
     "'{text}' is read as decimal, as NASM reads it; GNU as reads a number with a leading 0 as "
     "octal (drop the 0 for decimal, write 0o for octal)",
     "'{text}' 按 NASM 的读法视为十进制；GNU as 把以 0 开头的数视为八进制（十进制请去掉开头的 "
     "0，八进"
     "制请写 0o）"},
    {ObjdumpHexAddress,
     "'{text}' before objdump's <symbol> is read as hex 0x{text}, as objdump prints addresses; "
     "without the <symbol> it is decimal (write 0x{text} or {text} without the symbol to say "
     "which)",
     "'{text}' 后跟 objdump 的 <符号>，按 objdump 打印地址的方式视为十六进制 0x{text}；不带 <符号> "
     "时为十进制（请写 0x{text}，或去掉符号写 {text}）"},
    {FullWidthPunctuation, "the {fullWidth} of this line {halfWidth}",
     "本行的{fullWidthZh}按{halfWidthZh}读取"},
    {IntThree,
     "'int 3' is written as CD 03, as NASM writes it; GNU as writes CC, the int3 instruction "
     "(write int3 for CC)",
     "'int 3' 按 NASM 的写法汇编为 CD 03；GNU as 写作 CC，即 int3 指令（需要 CC 请写 int3）"},
    {TargetOutsideCode,
     "branch target {target} lies outside the code: the bytes reach it only where the code "
     "starts at {start} (give --address where it will stand; where that is known only at run "
     "time, as for 置入代码, write 'mov eax, {target}' and '{text} eax')",
     "跳转目标 {target} 在代码之外：只有代码从 {start} 开始存放时这些字节才跳到那里（代码的地址要到"
     "运行时才知道时，例如置入代码，请写 'mov eax, {target}' 和 '{text} eax'）"},
    {ConditionalTargetOutsideCode,
     "branch target {target} lies outside the code: the bytes reach it only where the code "
     "starts at {start} (give --address where it will stand; where that is known only at run "
     "time, as for 置入代码, branch on the opposite condition over 'mov eax, {target}' and 'jmp "
     "eax')",
     "跳转目标 {target} 在代码之外：只有代码从 {start} 开始存放时这些字节才跳到那里（代码的地址要到"
     "运行时才知道时，例如置入代码，请以相反的条件跳过 'mov eax, {target}' 和 'jmp eax'）"},
    {TargetLengthsUndecided,
     "branch target {target} starts line {targetLine} with the lengths chosen for padding, nops "
     "and displacements; other lengths, which put every target on a line start as well, put "
     "line {otherLine} there (give the original bytes, or use a label)",
     "跳转目标 {target} 按所选的填充、nop 和位移长度是第 {targetLine} 行的开头；另一种同样让所有"
     "目标都落在行首的长度会让第 {otherLine} 行在那里（请给出原字节集，或使用标号）"},
    {TargetLengthsUndecidedPastEnd,
     "branch target {target} lies past the end of the code with the lengths chosen for padding, "
     "nops and displacements; other lengths, which put every target on a line start as well, "
     "put line {otherLine} there (give the original bytes, or use a label)",
     "跳转目标 {target} 按所选的填充、nop "
     "和位移长度位于代码末尾之后；另一种同样让所有目标都落在行首"
     "的长度会让第 {otherLine} 行在那里（请给出原字节集，或使用标号）"},
    {HexNumberInListing,
     "'{text}' is read in hex, as {target}, as the debugger's listing writes numbers (write a "
     "decimal number in hex)",
     "'{text}' 按调试器清单的写法读作十六进制数 {target}（十进制数请写成十六进制）"},
};

// The names of the full-width characters a line has (the warning's text:
// the blank, the comma, or both) and of what they are read as.
struct FullWidthNames {
  std::string_view text;
  std::string_view fullWidth, halfWidth, fullWidthZh, halfWidthZh;
};

constexpr FullWidthNames kFullWidthNames[] = {
    {kFullWidthSpace, "full-width blank (U+3000)", "is read as a blank", "全角空格（U+3000）",
     "半角空格"},
    {kFullWidthComma, "full-width comma (U+FF0C)", "is read as a comma", "全角逗号（U+FF0C）",
     "半角逗号"},
    {kFullWidthSpaceAndComma, "full-width blank (U+3000) and comma (U+FF0C)",
     "are read as a blank and a comma", "全角空格（U+3000）和全角逗号（U+FF0C）", "半角空格和逗号"},
};

const FullWidthNames& FullWidthNamesOf(std::string_view text) {
  for (const FullWidthNames& names : kFullWidthNames) {
    if (names.text == text) {
      return names;
    }
  }
  throw std::logic_error("a full-width warning names no full-width blank or comma");
}

std::string Value(std::string_view name, const AssemblyWarning& w) {
  if (name == "fullWidth") {
    return std::string(FullWidthNamesOf(w.text).fullWidth);
  }
  if (name == "halfWidth") {
    return std::string(FullWidthNamesOf(w.text).halfWidth);
  }
  if (name == "fullWidthZh") {
    return std::string(FullWidthNamesOf(w.text).fullWidthZh);
  }
  if (name == "halfWidthZh") {
    return std::string(FullWidthNamesOf(w.text).halfWidthZh);
  }
  if (name == "target") {
    return AddressText(w.target);
  }
  if (name == "targetLine") {
    return std::to_string(w.targetLine);
  }
  if (name == "otherLine") {
    return std::to_string(w.otherLine);
  }
  if (name == "text") {
    return w.text;
  }
  if (name == "start") {
    return AddressText(w.start);
  }
  return std::string(ThirtyTwoBitSpelling(w.text)); // spelling
}

// `head`, then the row's text of the warning's kind with its values.
std::string Message(std::string head, std::string_view WarningText::*language,
                    const AssemblyWarning& w) {
  // A kind should have one row: the loop does not stop at a match, so a second row would be
  // appended too, and a kind without a row gives the head alone.
  for (const WarningText& row : kWarningTexts) {
    if (row.kind != w.kind) {
      continue;
    }
    const std::string_view text = row.*language;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // A brace that is never closed gives npos as well and is copied like any other character.
      const std::size_t close = text[i] == '{' ? text.find('}', i) : std::string_view::npos;
      if (close == std::string_view::npos) {
        head += text[i];
        continue;
      }
      // In "'{text}' is ..." i is 1 and close is 6, so the name is the 4 characters from 2. The
      // value is added to head and not scanned for placeholders.
      head += Value(text.substr(i + 1, close - i - 1), w);
      i = close;
    }
  }
  return head;
}

} // namespace

std::string EnglishMessage(const AssemblyWarning& w) {
  return Message("warning: line " + std::to_string(w.line) + ": ", &WarningText::english, w);
}

std::string ChineseMessage(const AssemblyWarning& w) {
  return Message("警告：第 " + std::to_string(w.line) + " 行：", &WarningText::chinese, w);
}

} // namespace bytesetasm::assembler
