// The first error of an assembly: where it is, the line it is in and why.
#pragma once

#include <string>

namespace bytesetasm::assembler {

enum class AssemblyErrorReason {
  UnexpectedCharacter, // detail: the character
  UnexpectedToken,     // detail: the token's text, empty at the end of the line
  UnknownMnemonic,     // detail: the word
  InvalidNumber,       // detail: the number's text
  NumberOutOfRange,    // detail: the number's text
  InvalidMemoryOperand,
  // No size word, and the instruction takes several sizes.
  AmbiguousMemorySize,
  UndefinedLabel, // detail: the label
  DuplicateLabel, // detail: the label
  TargetOutOfReach,
  DeletedTarget, // detail: the target's address, "0x6"
  NoEncoding,
  LayoutUnstable,
  // A target inside an original instruction whose line was deleted or
  // rewritten. detail: the target's address and the instruction's, "0x7 0x6".
  TargetInsideLostInstruction,
  // A target inside an original instruction that no original branch goes
  // into. detail: the target's address and the instruction's, "0x4 0x3".
  TargetInsideOriginalInstruction,
  // The original does not belong to the text (line 0: not about one line;
  // OriginalDoesNotBelong tells these reasons).
  // detail: "D", D branches in the places of the original's go outside it.
  OriginalBranchesOutside,
  // A branch's number binds to no kept original instruction, and the text
  // reads as a listing of its own bytes. detail: the line and the target,
  // "1 0x4".
  OriginalListedFromOtherBytes,
  // Nothing in the text reads the original's way only, and assembled alone
  // it is the listing of its own, other bytes. detail: the first line with a
  // number of the user's own and that number, "3 0x1f".
  OriginalReadsOtherwise,
  // A written branch, decoded again, does not reach the target the layout
  // chose: a fault of the assembler, never written out.
  BranchCheckFailed,
  // A segment and a colon before something that is no address (ds:eax).
  SegmentWithoutBrackets,
  // An immediate wider than the operand it goes with (cmp bl, 0x1234).
  // detail: the immediate as written.
  ImmediateTooWide,
  // A size word on an immediate that its value does not fit (push byte
  // 0x1234). detail: the size word and the value as written.
  ValueExceedsSizeWord,
  // A size word on an immediate that is not the instruction's operand size
  // (mov eax, word 1; push qword 1). detail: the size word.
  SizeWordMismatch,
  // An instruction that reads only memory given something else (lea eax, a).
  // detail: the mnemonic.
  MemoryOperandNeeded,
  // A label named like a register, size word, prefix or instruction, which
  // would read as that word where it is used (eax: ... jmp eax).
  // detail: the label.
  ReservedLabelName,
  // A size word in brackets for a displacement the address cannot have
  // ([word 0x10] in 32-bit addressing, [byte 0x10], [byte eax+300]).
  // detail: the size word.
  DisplacementSizeWord,
  // A line of a debugger's listing in another debugger's shape. detail: the
  // line's debugger and the listing's, "Cheat Engine|x64dbg".
  DebuggerFormatsMixed,
  // A Cheat Engine address in another module. detail: the first line's module.
  DebuggerOtherModule,
  // The bytes of a debugger's line are not one whole instruction. detail:
  // the bytes, "8B EC 90".
  DebuggerBytesNotOneInstruction,
  // A debugger's line at an address before the end of the line before, or
  // far after it. detail: its address and that end, "0x401003 0x401005".
  DebuggerAddressNotFollowing,
  // A debugger's name for an address that no bytes of the line give.
  // detail: the name.
  DebuggerName,
};

struct AssemblyError {
  int line = 0;   // 1-based; 0 when the error is about the whole text
  int column = 0; // 1-based, in characters (code points) of the line
  std::string lineText;
  AssemblyErrorReason reason = AssemblyErrorReason::NoEncoding;
  std::string detail;
};

// The reasons that say the original bytes given do not belong to the text:
// the text is to be assembled without them, or with the right ones.
bool OriginalDoesNotBelong(AssemblyErrorReason reason);

// The reason alone, e.g. "unknown instruction 'mvo'".
std::string EnglishReason(const AssemblyError& error);
std::string ChineseReason(const AssemblyError& error);

// "line L, column C: reason" and the line's text on the next line. The line's
// text and the detail are quoted shortened when long (see MessageQuote).
std::string EnglishMessage(const AssemblyError& error);
// The window's message: line, column, reason and the line's text, in Chinese.
std::string ChineseMessage(const AssemblyError& error);

} // namespace bytesetasm::assembler
