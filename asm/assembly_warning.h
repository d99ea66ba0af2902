// What an assembly tells about code it did produce where it had to choose:
// the bytes are written, and the warning says which choice was made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bytesetasm::assembler {

enum class AssemblyWarningKind : std::uint8_t {
  // A numeric branch target inside one of the assembled instructions, which
  // is where the written address pointed only if nothing before it changed
  // length. targetLine: the instruction it is inside.
  TargetInside,
  // The original instruction at a branch target was rewritten in place among
  // several: the branch goes to the line that took its place (targetLine).
  TargetRewritten,
  // A branch goes to a kept line (targetLine) whose text a new line next to
  // it repeats (otherLine): the match could have kept either.
  TargetHasCopy,
  // A branch follows its target's line (targetLine), found elsewhere in the
  // text: moved, or a copy standing where the line is gone.
  TargetMoved,
  // A target inside a kept instruction (targetLine) whose bytes changed.
  TargetInsideChanged,
  // A number written in a line of the user's own, read as the original's
  // address: that instruction is now line targetLine, while in the new code
  // the number starts line otherLine, and nothing else in the text tells
  // which it means.
  TargetReadTwoWays,
  // The same for a number outside the original that lies in the new code:
  // the branch goes to that address, while read as the text's own listing
  // the number starts line otherLine.
  TargetOutsideReadTwoWays,
  // A number written in a line of the user's own, read as the original's
  // address (that instruction is now line targetLine), while read as the
  // text's own listing it lies past the code's end.
  TargetReadTwoWaysPastEnd,
  // A line (line) has other bytes than an original instruction with its
  // text whose line is gone (target: that one's address): the line may be
  // that instruction, moved or copied.
  SameTextOtherBytes,
  // pusha, popa, pushf, popf, iret written by hand: assembled as the 16-bit
  // forms, as the listing reads them; other assemblers take the 32-bit ones.
  // text: the mnemonic as written.
  OperandSizeMnemonic,
  // A bare label as an operand (mov eax, a): read as its address, as NASM
  // reads it; GNU as and MASM read the memory at it. text: the label.
  BareLabelAddress,
  // A number with a leading 0 (0777): read as decimal, as NASM reads it;
  // GNU as reads octal. text: the number.
  LeadingZeroDecimal,
  // Digits before objdump's <symbol> (jmp 10 <x>): read as hex, as objdump
  // prints addresses; the same digits without the symbol are decimal.
  // text: the digits.
  ObjdumpHexAddress,
  // A full-width blank (U+3000) or comma (U+FF0C), as Chinese input methods
  // type them: read as a blank and a comma. text: the one the line has, or
  // both (U+3000 then U+FF0C).
  FullWidthPunctuation,
  // int 3: CD 03 as written, as NASM writes it; GNU as writes CC, the int3
  // instruction.
  IntThree,
  // A numeric branch target outside the code, with no original and no
  // address the user gave: the bytes reach it only where the code starts at
  // `start`. text: "call" or "jmp", for the register form suggested.
  TargetOutsideCode,
  // The same for a conditional branch (jcc, loop, jecxz, xbegin), which has
  // no register form: the register jump is branched over on the opposite
  // condition.
  ConditionalTargetOutsideCode,
  // Without the original, a numeric branch target that the lengths chosen
  // for padding, nops and displacements put at the start of line
  // targetLine, and other lengths, which put every target on a line start
  // as well, at the start of line otherLine: the text does not say which.
  TargetLengthsUndecided,
  // The same for a target the lengths chosen put past the end of the code,
  // which other lengths put at the start of line otherLine.
  TargetLengthsUndecidedPastEnd,
  // A number written with decimal digits in a line typed into a debugger's
  // listing, read in hex as the listing writes numbers. text: the number as
  // written; target: its value.
  HexNumberInListing,
};

struct AssemblyWarning {
  int line = 0; // 1-based: the branch, or the line the warning is about
  std::uint64_t target = 0;
  int targetLine = 0; // 1-based
  AssemblyWarningKind kind = AssemblyWarningKind::TargetInside;
  int otherLine = 0; // 1-based
  std::string text;
  std::uint64_t start = 0; // the code's address, where the warning says it
};

// "warning: line L: branch target 0x6 is inside the instruction at line M; ..."
std::string EnglishMessage(const AssemblyWarning& warning);
// The same for the window, in Chinese.
std::string ChineseMessage(const AssemblyWarning& warning);

// "0x6": how messages write an address.
std::string AddressText(std::uint64_t address);

// The 32-bit spelling of an operand-size mnemonic that the listing reads as
// the 16-bit form ("pushad" for "pusha"), or empty. `lowerName` in lower case.
std::string_view ThirtyTwoBitSpelling(std::string_view lowerName);

} // namespace bytesetasm::assembler
