// The encodings of other lengths that the listing prints as the same line:
// the padding and nop forms compilers and assemblers write (lea esi, [esi]
// is 2, 3, 4, 6 or 7 bytes; nop is 90, 66 90, 66 66 90; the nops with a
// memory operand take a SIB byte, a zero displacement of 8 or 32 bits and
// operand-size prefixes), rep ret, listed as ret, and notrack (3E) before a
// jmp or call to a register, which Capstone 4 does not list (compilers
// write it before a jump through a table where the code has endbr32
// landing pads), F3 0F AE E8, incsspd, which Capstone 4 lists as
// lfence, and an arithmetic operation of eax with a small number in 32 bits
// (05 0D 00 00 00, add eax, 0xd, as an assembler leaves a difference of
// labels). Without the original
// the layout chooses among them where branch targets say how long the lines
// were (length_choice.h); other instructions are taken at the length the
// encoder writes, as compilers write them.
#pragma once

#include "asm/internal/hand_encodings.h"
#include "asm/internal/listing_decoder.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bytesetasm::assembler {

// What the bytes that make an encoding longer do.
enum class Filler : std::uint8_t {
  None,    // a 32-bit displacement the linker may leave for a GOT offset, or notrack: as
           // likely where the targets say so
  Frame,   // the same off ebp: the linker's only where ebp holds the GOT (EbpHoldsGot)
  Padding, // a nop, lea of a register to itself: written to align the next line
  Prefix,  // a prefix that changes nothing (rep ret), written before a branch target
};

// The longer bytes are filler written on purpose (padding or rep ret).
constexpr bool IsFiller(Filler filler) {
  return filler == Filler::Padding || filler == Filler::Prefix;
}

class EncodingLengths {
public:
  // The line's code may have other lengths (by its mnemonic): worth decoding.
  static bool MayHaveOthers(std::string_view code);

  // The line's code is an arithmetic operation of eax with an immediate
  // (add eax, 0xd), which may be in 32 bits where a short number would do:
  // other lengths only shortly before a jump through eax (IsJumpThroughEax),
  // where hand-written code computes the address of one of its lines.
  static bool IsAccumulatorImmediate(std::string_view code);
  static bool IsJumpThroughEax(std::string_view code);

  // The line's code may be filler, whose length compilers choose: a nop,
  // lea of a register to itself, ret (rep ret).
  static bool MayBeFiller(std::string_view code);

  // After the line of `code`, ebp holds the GOT's address (`before`: it did
  // before the line): from a line that adds a number to ebp (add ebp,
  // 0xc8fbe after the call that reads the address), as position-independent
  // code keeps the GOT there, to one that makes ebp a frame pointer (mov
  // ebp, esp). There a displacement off ebp may be one the linker filled in,
  // in 32 bits.
  static bool EbpHoldsGot(std::string_view code, bool before);

  // The register that holds the GOT's address after the line of `code`
  // (`before`: the one before it; empty for none): from a line that adds a
  // number to a register (after the call that reads the address) to one
  // that writes that register. A 32-bit displacement off it is as likely as
  // an 8-bit one: the linker's GOT offset.
  static std::string_view GotRegisterAfter(std::string_view code, std::string_view before);

  // The base register of the line's memory operand, or empty.
  static std::string_view BaseRegister(std::string_view code);

  // `bytes`, one instruction, and its encodings of other lengths that
  // Capstone lists alike, one for each length, shortest first; only `bytes`
  // when there are none; and what the bytes that make them longer do.
  Filler Of(std::span<const std::uint8_t> bytes, std::vector<ByteString>& out);

private:
  void Offer(const ByteString& candidate, std::vector<ByteString>& out);

  ListingDecoder FDecoder;
  TCsInsn FListed;
  TCsInsn FOther;
};

} // namespace bytesetasm::assembler
