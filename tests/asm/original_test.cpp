// Assembling a listing with the bytes it came from: unedited it gives those
// bytes back, whatever they are; edited, the lines left alone keep their
// bytes and branches follow the instructions they went to. Without the
// original, a numeric target inside an assembled instruction is a warning.
#include "tests/asm/listing_check.h"
#include "tests/asm/round_trip_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

std::vector<std::string> Messages(const assembler::AssemblyResult& result) {
  std::vector<std::string> messages;
  for (const assembler::AssemblyWarning& warning : result.warnings) {
    messages.push_back(assembler::EnglishMessage(warning));
  }
  return messages;
}

struct CodeRow {
  std::string what;
  std::vector<std::uint8_t> bytes;
  std::uint64_t address;
};

TEST(Original, UneditedListingGivesTheOriginalBack) {
  const std::vector<CodeRow> rows = {
      {"padding a compiler wrote", {235, 4, 141, 116, 38, 0, 195}, 0},
      {"a loop over padding",
       {49, 192, 141, 180, 38, 0, 0, 0, 0, 64, 131, 248, 10, 117, 250, 195},
       0},
      {"the same at another address",
       {49, 192, 141, 180, 38, 0, 0, 0, 0, 64, 131, 248, 10, 117, 250, 195},
       0x401000},
      {"two-byte nop, long displacements", {0x66, 0x90, 0x8b, 0x80, 4, 0, 0, 0, 0xc3}, 0x1000},
      {"near forms that would fit short",
       {0xe9, 0, 0, 0, 0, 0x0f, 0x84, 0xfa, 0xff, 0xff, 0xff},
       0},
      {"prefixed and 16-bit branches",
       {0x3e, 0x74, 0x01, 0x90, 0x66, 0xe9, 0x00, 0x00, 0xf2, 0xeb, 0xf6},
       0},
      {"a 66-prefixed jae, which Capstone 4 lists without wrapping IP at 64 KiB, and an "
       "addr16 jmp, whose 32-bit displacement it reads as 16 bits",
       {0x66, 0xf2, 0x0f, 0x83, 0x14, 0xff, 0x67, 0xe9, 0xf7, 0xff, 0x8b, 0x45},
       0x1013},
      {"a 66-prefixed jae after 67, which Capstone 4 lists with the displacement "
       "sign-extended and IP not wrapped",
       {0x65, 0x67, 0x65, 0x66, 0xf2, 0x0f, 0x83, 0xa9, 0xeb, 0x90},
       0x1003},
      {"loop, jecxz, call, xbegin",
       {0xe2, 0xfe, 0xe3, 0xfc, 0xe8, 0xf7, 0xff, 0xff, 0xff, 0xc7, 0xf8, 0, 0, 0, 0},
       0x2000},
      {"bytes that are no instruction", {0x90, 0x0f, 0xff, 0xd6, 0x90, 0xe8, 0x01}, 0},
      {"a branch into an instruction", {0xb8, 0xeb, 0xfe, 0, 0, 0xeb, 0xfa}, 0},
      {"targets outside", {0xe8, 0xfb, 0xef, 0xff, 0xff, 0x7f, 0x10}, 0x1000},
  };
  for (const CodeRow& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string listing = ListingOf(row.bytes, row.address);
    const assembler::AssemblyResult result = AssembleWithOriginal(listing, row.bytes, row.address);
    ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
    EXPECT_EQ(FormatByteSet(result.bytes), FormatByteSet(row.bytes));
    EXPECT_TRUE(result.warnings.empty());
  }
}

TEST(Original, CommentsTrailingBlanksAndLineEndsAreNoEdits) {
  const std::vector<std::uint8_t> original = {235, 4, 141, 116, 38, 0, 195};
  // One text mixes a comment, CR LF, trailing blanks, a lone CR and a last line without an end. If
  // one of these counted as an edit of the lea, it would be assembled afresh, and as its text
  // needs no displacement it could come out shorter than its four original bytes.
  const assembler::AssemblyResult result =
      AssembleWithOriginal("jmp  6 ; over the padding\r\nlea  esi, [esi]   \rret", original, 0);
  ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
  EXPECT_EQ(FormatByteSet(result.bytes), FormatByteSet(original));
}

// A routine with a loop whose short branches are near their reach, edited.
std::vector<std::uint8_t> Routine() {
  // The padding is given as bytes because its zero displacement is a choice of encoding that plain
  // text need not reproduce. In the listing it is one instruction, at index 4, which the edits
  // below rely on.
  std::string source = "push ebp\n"
                       "mov ebp, esp\n"
                       "mov ecx, [ebp + 8]\n"
                       "xor eax, eax\n"
                       "db 0x8d, 0x74, 0x26, 0x00\n" // lea  esi, [esi + eiz]
                       "top: test ecx, ecx\n"
                       "je done\n";
  // The 56 additions take 112 bytes. With them je goes 120 bytes forward of the 127 a short branch
  // can, and jmp goes 119 back of 128, so a 10-byte insertion between them pushes both out of
  // reach.
  for (int i = 0; i < 56; ++i) {
    source += "add eax, ecx\n";
  }
  // The call goes far outside the routine, so its displacement has to change whenever code in
  // front of it grows or shrinks.
  source += "dec ecx\njmp top\ncall 0x1000\ndone: pop ebp\nret\n";
  const assembler::AssemblyResult result = assembler::Assemble(source, 0x400000);
  // EXPECT, not ASSERT: the ASSERT macros return without a value and cannot be used in a function
  // that returns one.
  EXPECT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
  return result.bytes;
}

std::string ToHex(std::uint64_t value) {
  char text[24];
  // The cast matches %llx where std::uint64_t is unsigned long. A 64-bit value has at most 16 hex
  // digits, so it fits with its terminator.
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

struct EditRow {
  std::string what;
  std::function<void(EditedListing&)> edit;
  // Signed, since deleting a line or putting in a shorter one makes the code smaller.
  std::ptrdiff_t grows;              // bytes the code grows by
  std::vector<std::string> warnings; // English, without the "warning: " in front
};

TEST(Original, EditedListingKeepsBytesAndBranchTargets) {
  constexpr std::uint64_t kAddress = 0x400000;
  const std::vector<std::uint8_t> original = Routine();
  const std::vector<ListedInstruction> listed = Listed(original, kAddress);
  ASSERT_EQ(listed[5].text, "test  ecx, ecx");
  ASSERT_EQ(listed[9].text, "add  eax, ecx");
  const std::string longer = "mov  dword ptr [eax + 0x12345678], 0x12345678"; // 10 bytes
  const std::string loopTarget = "0x" + ToHex(listed[5].address);
  const std::vector<EditRow> rows = {
      {"nothing", [](EditedListing&) {}, 0, {}},
      {"a longer instruction inserted: both short branches grow",
       [&](EditedListing& e) { e.Insert(9, longer); },
       10 + 4 + 3,
       {}},
      {"one deleted", [](EditedListing& e) { e.Delete(3); }, -2, {}},
      {"the padding replaced by a shorter instruction",
       [](EditedListing& e) { e.Replace(4, "nop"); },
       -3,
       {}},
      {"the loop's first line rewritten alone in its place: the loop goes to its new text",
       [](EditedListing& e) { e.Replace(5, "or  ecx, ecx"); },
       0,
       {}},
      {"rewritten near another edit: which line took its place is told",
       [](EditedListing& e) {
         e.Replace(5, "or  ecx, ecx");
         e.Delete(3);
       },
       -2,
       {"line 64: branch target " + loopTarget +
        " was an instruction whose line was rewritten; the branch goes to line 5, which took "
        "its place (use a label to choose another)"}},
      {"all at once",
       [&](EditedListing& e) {
         e.Replace(4, "nop");
         e.Delete(3);
         e.Insert(9, longer);
         e.Insert(0, "nop");
       },
       1 - 2 - 3 + 10 + 4 + 3,
       {}},
  };
  for (const EditRow& row : rows) {
    SCOPED_TRACE(row.what);
    EditedListing edited(listed);
    row.edit(edited);
    const assembler::AssemblyResult result =
        AssembleWithOriginal(edited.Text(), original, kAddress);
    ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
    edited.ExpectFollowed(listed, result.bytes, kAddress);
    std::vector<std::string> warnings;
    for (const assembler::AssemblyWarning& warning : result.warnings) {
      warnings.push_back(assembler::EnglishMessage(warning).substr(9));
    }
    EXPECT_EQ(warnings, row.warnings);
    EXPECT_EQ(static_cast<std::ptrdiff_t>(result.bytes.size()),
              static_cast<std::ptrdiff_t>(original.size()) + row.grows);
  }
}

// Whether the bytes given are the text's original is told by the text's
// numbers: a number inside an original instruction that no original branch
// goes into is no address of it, while lines in common, however few, and
// retargeted branches prove nothing against it.
struct BindingRow {
  std::string what;
  std::vector<std::uint8_t> original;
  std::string text;
  bool belongs; // the caller knows the text was listed from the original
  std::vector<std::uint8_t> bytes;
  std::string error; // English, when refused
  std::vector<std::string> warnings;
  std::uint64_t address = 0; // where the original and the text are
};

TEST(Original, WhatTheNumbersSayDecidesWhetherTheOriginalBelongs) {
  const std::vector<std::uint8_t> foreign = {117, 1, 64, 184, 1, 0, 0, 0, 195};
  const std::string listedElsewhere = "jne  4\nnop\ninc  eax\nmov  eax, 1\nret\n";
  const std::vector<std::uint8_t> twoOfThree = {133, 192, 116, 8, 72, 117, 4, 64, 235, 0, 144, 195};
  std::string sixteen = "push  ebp\n";
  for (int i = 0; i < 16; ++i) {
    sixteen += "inc  eax\n";
  }
  sixteen += "mov  ebp, esp\npop  ebp\nret  \n";
  // jmp 4; inc eax; inc eax; ret; ret
  const std::vector<std::uint8_t> jumpOverTwo = {0xeb, 0x02, 0x40, 0x40, 0xc3, 0xc3};
  // je 3, over the lock of lock inc dword ptr [eax]; ret
  const std::vector<std::uint8_t> overLock = {0x74, 0x01, 0xf0, 0xff, 0x00, 0xc3};
  // jmp 2 over nothing, 200 nops, ret; then the jump retargeted to the ret,
  // which a short jump does not reach.
  std::vector<std::uint8_t> farJump = {0xeb, 0x00};
  std::string farRetarget = "jmp  0xca\n";
  std::vector<std::uint8_t> farJumped = {0xe9, 0xc8, 0x00, 0x00, 0x00};
  for (int i = 0; i < 200; ++i) {
    farJump.push_back(0x90);
    farRetarget += "nop  \n";
    farJumped.push_back(0x90);
  }
  farJump.push_back(0xc3);
  farRetarget += "ret  \n";
  farJumped.push_back(0xc3);
  // Branches where the original's stand, retargeted outside its code.
  const std::vector<std::uint8_t> threeBranches = {0x74, 0x04, 0x75, 0x02, 0xeb, 0x00, 0xc3};
  // jae 0x7e; xor eax, eax; jne 2; 120 bytes of wide moves; add esp, 0x1c
  // (0x7e); mov eax, esi (0x81); ret. Patched with three incs before the
  // add and listed again, the jae's number moves to 0x81, the original's
  // mov: bound to that, the jae no longer reaches short, and the kept jne
  // after it moves by just its growth, which proves nothing.
  std::vector<std::uint8_t> shortReach = {0x73, 0x7c, 0x31, 0xc0, 0x75, 0xfc};
  std::string reachRelisted = "jae  0x81\nxor  eax, eax\njne  2\n";
  std::vector<std::uint8_t> reachBound = {0x0f, 0x83, 0x82, 0, 0, 0, 0x31, 0xc0, 0x75, 0xfc};
  for (int i = 0; i < 20; ++i) {
    for (std::vector<std::uint8_t>* bytes : {&shortReach, &reachBound}) {
      bytes->insert(bytes->end(), {0x8b, 0x80, 0x78, 0x56, 0x34, 0x12});
    }
    reachRelisted += "mov  eax, dword ptr [eax + 0x12345678]\n";
  }
  shortReach.insert(shortReach.end(), {0x83, 0xc4, 0x1c, 0x89, 0xf0, 0xc3});
  reachRelisted += "inc  eax\ninc  eax\ninc  eax\nadd  esp, 0x1c\nmov  eax, esi\nret  \n";
  reachBound.insert(reachBound.end(), {0x40, 0x40, 0x40, 0x83, 0xc4, 0x1c, 0x89, 0xf0, 0xc3});
  // The same with 6-byte padding after the ret, which laid out alone is 2
  // bytes: only the jae's number, where its old target would stand had it
  // kept its length, says that the text is the patch's listing.
  std::vector<std::uint8_t> shortReachPadded = shortReach;
  std::vector<std::uint8_t> reachBoundPadded = reachBound;
  for (std::vector<std::uint8_t>* bytes : {&shortReachPadded, &reachBoundPadded}) {
    bytes->insert(bytes->end(), {0x8d, 0xb6, 0, 0, 0, 0});
  }
  // jae 6; xor eax, eax; jne 2; 20 wide moves; add esp, 0x1c; mov eax, esi;
  // ret; 6-byte padding. Listed from other bytes: the jae reaches short to
  // 0x81, the add after three incs, and two moves in every four are of ecx.
  // Bound to the original's mov at 0x81, the jae grows and the kept jne
  // moves by just that; the text differs from the original in seven places.
  std::vector<std::uint8_t> wideMoves = {0x73, 0x02, 0x31, 0xc0, 0x75, 0xfc};
  std::vector<std::uint8_t> otherMoves = {0x73, 0x7f, 0x31, 0xc0, 0x75, 0xfc};
  std::vector<std::uint8_t> otherMovesBound = {0x0f, 0x83, 0x82, 0, 0, 0, 0x31, 0xc0, 0x75, 0xfc};
  for (int i = 0; i < 20; ++i) {
    const std::uint8_t reg = i % 4 == 1 || i % 4 == 2 ? 0x89 : 0x80;
    wideMoves.insert(wideMoves.end(), {0x8b, 0x80, 0x78, 0x56, 0x34, 0x12});
    for (std::vector<std::uint8_t>* bytes : {&otherMoves, &otherMovesBound}) {
      bytes->insert(bytes->end(), {0x8b, reg, 0x78, 0x56, 0x34, 0x12});
    }
  }
  const std::initializer_list<std::uint8_t> movesEnd = {0x83, 0xc4, 0x1c, 0x89, 0xf0, 0xc3,
                                                        0x8d, 0xb6, 0,    0,    0,    0};
  wideMoves.insert(wideMoves.end(), movesEnd);
  for (std::vector<std::uint8_t>* bytes : {&otherMoves, &otherMovesBound}) {
    bytes->insert(bytes->end(), {0x40, 0x40, 0x40});
    bytes->insert(bytes->end(), movesEnd);
  }
  // jmp 0x1a over 24 inc eax to a ret; listings that differ from it here
  // and there, as another function's would: inc ecx at `at`, and an inc edx
  // inserted after the 20th inc, which moves the ret; and `bound`, the same
  // with the jmp reaching the ret, as the original reads it. Next to them
  // the same ten lines inserted as one block, as an edit is.
  std::vector<std::uint8_t> overIncs = {0xeb, 0x18};
  overIncs.insert(overIncs.end(), 24, 0x40);
  overIncs.push_back(0xc3);
  const auto incsRewritten = [&](const std::vector<std::size_t>& at, bool bound) {
    std::vector<std::uint8_t> bytes = overIncs;
    for (const std::size_t k : at) {
      bytes[k] = 0x41;
    }
    bytes.insert(bytes.begin() + 22, 0x42);
    bytes[1] = bound ? 0x19 : 0x18;
    return bytes;
  };
  const std::vector<std::size_t> sixPlaces = {3, 4, 7, 8, 11, 12, 15, 16, 19};
  const std::vector<std::size_t> fivePlacesSixLines = {3, 4, 7, 11, 15};
  const std::vector<std::size_t> fivePlacesFiveLines = {3, 7, 11, 15};
  std::vector<std::uint8_t> blockOfIncs = overIncs;
  blockOfIncs[1] = 0x22;
  blockOfIncs.insert(blockOfIncs.begin() + 13, 10, 0x41);
  std::string blockInserted = "jmp  0x1a\n";
  for (int i = 0; i < 24; ++i) {
    blockInserted += "inc  eax\n";
    for (int k = 0; k < (i == 10 ? 10 : 0); ++k) {
      blockInserted += "inc  ecx\n";
    }
  }
  blockInserted += "ret  \n";
  // jmp 0x1a over 24 distinct one-byte instructions to a ret, with three
  // pairs swapped and lines rewritten or inserted in three more places (cld;
  // sahf, lahf; cmc, clc, stc), as another function's listing differs here
  // and there.
  const std::vector<std::uint8_t> swappedAndRewritten = {
      235, 24, 64, 66, 65, 67, 252, 71,  72,  74,  73, 75, 78, 158, 159,
      80,  82, 81, 83, 86, 87, 88,  245, 248, 249, 90, 91, 94, 95,  195};
  const std::string reachWarning =
      "warning: line 1: branch target 0x81 is read as the original's instruction there, now line "
      "28; in the new code 0x81 starts line 27 (if the text was listed from other bytes, give "
      "those or none; or use a label)";
  // libstdc++'s getline(istream&, string&) (Debian 12, i386) and
  // istream::getline(char*, int), which differ in five places, six lines:
  // the calls go elsewhere, a push is gone and a sub inserted before a
  // target, a nop is gone; and the text with the first's listing assembled
  // with the second's bytes as original.
  const std::vector<std::uint8_t> istreamGetline = {
      243, 15,  30, 251, 87,  86,  83,  139, 124, 36,  16,  232, 160, 110, 248, 255, 129, 195,
      52,  32,  18, 0,   139, 7,   139, 64,  244, 139, 116, 7,   124, 133, 246, 116, 83,  128,
      126, 28,  0,  116, 31,  15,  190, 70,  39,  80,  255, 116, 36,  28,  255, 116, 36,  28,
      87,  232, 4,  186, 247, 255, 131, 196, 16,  91,  94,  95,  195, 141, 116, 38,  0,   144,
      131, 236, 12, 86,  232, 255, 155, 247, 255, 139, 6,   131, 196, 16,  139, 80,  24,  184,
      10,  0,   0,  0,   59,  147, 192, 255, 255, 255, 116, 199, 131, 236, 8,   106, 10,  86,
      255, 210, 15, 190, 192, 131, 196, 16,  235, 183, 232, 37,  146, 247, 255};
  const std::vector<std::uint8_t> getlineOfString = {
      243, 15,  30, 251, 87,  86,  83,  139, 124, 36,  16,  232, 112, 25,  251, 255, 129, 195,
      4,   203, 20, 0,   139, 7,   139, 64,  244, 139, 116, 7,   124, 133, 246, 116, 83,  128,
      126, 28,  0,  116, 31,  15,  190, 70,  39,  131, 236, 4,   80,  255, 116, 36,  28,  87,
      232, 149, 54, 250, 255, 131, 196, 16,  91,  94,  95,  195, 141, 182, 0,   0,   0,   0,
      131, 236, 12, 86,  232, 207, 70,  250, 255, 139, 6,   131, 196, 16,  139, 80,  24,  184,
      10,  0,   0,  0,   59,  147, 192, 255, 255, 255, 116, 199, 131, 236, 8,   106, 10,  86,
      255, 210, 15, 190, 192, 131, 196, 16,  235, 183, 232, 245, 60,  250, 255};
  const std::vector<std::uint8_t> getlineBound = {
      243, 15,  30,  251, 87,  86,  83,  139, 124, 36,  16,  232, 112, 25,  251, 255, 129, 195,
      4,   203, 20,  0,   139, 7,   139, 64,  244, 139, 116, 7,   124, 133, 246, 116, 81,  128,
      126, 28,  0,   116, 29,  15,  190, 70,  39,  131, 236, 4,   80,  255, 116, 36,  28,  87,
      232, 149, 54,  250, 255, 131, 196, 16,  91,  94,  95,  195, 141, 116, 38,  0,   131, 236,
      12,  86,  232, 209, 70,  250, 255, 139, 6,   131, 196, 16,  139, 80,  24,  184, 10,  0,
      0,   0,   59,  147, 192, 255, 255, 255, 116, 204, 131, 236, 8,   106, 10,  86,  255, 210,
      15,  190, 192, 131, 196, 16,  235, 188, 232, 247, 60,  250, 255};
  // libc's xdr_int16_t and logout (Debian 12, i386), which share a few
  // lines; the second's listing assembled with the first's bytes.
  const std::vector<std::uint8_t> xdrInt16 = {
      83,  131, 236, 24,  139, 84,  36,  32,  139, 92,  36,  36,  101, 161, 20,  0,   0,   0,
      137, 68,  36,  12,  139, 2,   131, 248, 1,   116, 67,  131, 248, 2,   116, 91,  133, 192,
      116, 26,  49,  192, 139, 84,  36,  12,  101, 43,  21,  20,  0,   0,   0,   117, 79,  131,
      196, 24,  91,  195, 141, 182, 0,   0,   0,   0,   15,  191, 3,   131, 236, 8,   137, 68,
      36,  16,  141, 76,  36,  16,  139, 66,  4,   81,  82,  255, 80,  36,  131, 196, 16,  235,
      205, 141, 116, 38,  0,   144, 131, 236, 8,   139, 66,  4,   141, 76,  36,  16,  81,  82,
      255, 80,  32,  131, 196, 16,  133, 192, 116, 176, 139, 68,  36,  8,   102, 137, 3,   184,
      1,   0,   0,   0,   235, 164, 232, 231, 244, 252, 255};
  const std::vector<std::uint8_t> logout = {
      232, 216, 67,  0,   0,   5,   47,  31,  11,  0,   83,  131, 236, 20,  139, 92,
      36,  28,  141, 128, 125, 196, 249, 255, 80,  232, 114, 246, 255, 255, 131, 196,
      16,  131, 248, 255, 116, 18,  131, 196, 8,   137, 216, 91,  233, 143, 254, 255,
      255, 141, 180, 38,  0,   0,   0,   0,   131, 196, 8,   49,  192, 91,  195};
  const std::vector<std::uint8_t> logoutBound = {
      232, 216, 67,  0,   0,   5,   47,  31,  11,  0,   83,  131, 236, 20,  139,
      92,  36,  28,  141, 128, 125, 196, 249, 255, 80,  232, 114, 246, 255, 255,
      131, 196, 16,  131, 248, 255, 116, 18,  131, 196, 8,   137, 216, 91,  233,
      143, 254, 255, 255, 141, 54,  131, 196, 8,   49,  192, 91,  195};
  // libstdc++'s basic_string<wchar_t>::find_first_of and
  // moneypunct<wchar_t>::grouping (Debian 12, i386), which share a jne of
  // one number and a few lines; the second's listing assembled with the
  // first's bytes.
  const std::vector<std::uint8_t> findFirstOf = {
      243, 15,  30,  251, 85,  87,  86,  83,  232, 195, 15,  251, 255, 129, 195, 87,  193, 20,
      0,   131, 236, 12,  139, 68,  36,  44,  139, 116, 36,  40,  133, 192, 116, 47,  139, 68,
      36,  32,  139, 56,  139, 111, 244, 235, 32,  141, 118, 0,   131, 236, 4,   255, 116, 36,
      48,  255, 52,  183, 255, 116, 36,  48,  232, 189, 35,  250, 255, 131, 196, 16,  133, 192,
      117, 22,  131, 198, 1,   57,  238, 114, 223, 131, 196, 12,  184, 255, 255, 255, 255, 91,
      94,  95,  93,  195, 102, 144, 131, 196, 12,  137, 240, 91,  94,  95,  93,  195};
  const std::vector<std::uint8_t> grouping = {
      243, 15,  30,  251, 87,  86,  83,  139, 68,  36,  20,  232, 0,   190, 249, 255, 129, 195, 148,
      111, 19,  0,   139, 116, 36,  16,  139, 16,  139, 82,  16,  59,  147, 0,   250, 255, 255, 117,
      57,  139, 64,  8,   139, 120, 8,   141, 70,  8,   137, 6,   133, 255, 116, 60,  131, 236, 12,
      87,  232, 1,   239, 248, 255, 131, 196, 16,  137, 250, 141, 12,  7,   137, 240, 232, 146, 174,
      255, 255, 137, 240, 91,  94,  95,  194, 4,   0,   141, 180, 38,  0,   0,   0,   0,   141, 118,
      0,   131, 236, 8,   80,  86,  255, 210, 137, 240, 131, 196, 12,  91,  94,  95,  194, 4,   0,
      131, 236, 12,  141, 131, 160, 79,  247, 255, 80,  232, 47,  255, 248, 255};
  const std::vector<std::uint8_t> groupingBound = {
      243, 15,  30,  251, 87,  86,  83,  139, 68,  36,  20,  232, 0,   190, 249, 255, 129, 195,
      148, 111, 19,  0,   139, 116, 36,  16,  139, 16,  139, 82,  16,  59,  147, 0,   250, 255,
      255, 117, 60,  139, 64,  8,   139, 120, 8,   141, 70,  8,   137, 6,   133, 255, 116, 60,
      131, 236, 12,  87,  232, 1,   239, 248, 255, 131, 196, 16,  137, 250, 141, 12,  7,   137,
      240, 232, 146, 174, 255, 255, 137, 240, 91,  94,  95,  194, 4,   0,   141, 54,  141, 54,
      131, 236, 8,   80,  86,  255, 210, 137, 240, 131, 196, 12,  91,  94,  95,  194, 4,   0,
      131, 236, 12,  141, 131, 160, 79,  247, 255, 80,  232, 53,  255, 248, 255};
  // libstdc++'s basic_string::_S_assign and basic_ios<char>::fill (Debian 12,
  // i386), which share a few lines; the second's listing assembled with the
  // first's bytes.
  const std::vector<std::uint8_t> sAssign = {
      243, 15, 30,  251, 83,  232, 134, 148, 245, 255, 129, 195, 26,  70,  15,  0,   131, 236, 8,
      139, 68, 36,  20,  139, 84,  36,  24,  131, 248, 1,   116, 48,  133, 192, 117, 12,  131, 196,
      8,   91, 195, 141, 180, 38,  0,   0,   0,   0,   131, 236, 4,   15,  190, 210, 80,  82,  255,
      116, 36, 28,  232, 239, 180, 244, 255, 131, 196, 16,  131, 196, 8,   91,  195, 141, 180, 38,
      0,   0,  0,   0,   139, 68,  36,  16,  136, 16,  131, 196, 8,   91,  195};
  const std::vector<std::uint8_t> iosFill = {
      243, 15,  30,  251, 85,  87,  86,  83,  232, 67,  150, 248, 255, 129, 195, 215, 71,  18,  0,
      131, 236, 12,  139, 116, 36,  32,  139, 124, 36,  36,  128, 126, 117, 0,   116, 20,  137, 249,
      15,  182, 70,  116, 136, 78,  116, 131, 196, 12,  91,  94,  95,  93,  195, 141, 118, 0,   139,
      110, 124, 133, 237, 116, 77,  128, 125, 28,  0,   116, 27,  15,  182, 69,  61,  137, 249, 198,
      70,  117, 1,   136, 78,  116, 131, 196, 12,  91,  94,  95,  93,  195, 141, 182, 0,   0,   0,
      0,   131, 236, 12,  85,  232, 135, 195, 247, 255, 139, 69,  0,   131, 196, 16,  139, 80,  24,
      184, 32,  0,   0,   0,   59,  147, 192, 255, 255, 255, 116, 202, 131, 236, 8,   106, 32,  85,
      255, 210, 131, 196, 16,  235, 189, 232, 175, 185, 247, 255};
  const std::vector<std::uint8_t> iosFillBound = {
      243, 15,  30,  251, 85,  87,  86,  83,  232, 67,  150, 248, 255, 129, 195, 215, 71,  18,  0,
      131, 236, 12,  139, 116, 36,  32,  139, 124, 36,  36,  128, 126, 117, 0,   116, 35,  137, 249,
      15,  182, 70,  116, 136, 78,  116, 131, 196, 12,  91,  94,  95,  93,  195, 141, 180, 38,  0,
      0,   0,   0,   139, 110, 124, 133, 237, 116, 73,  128, 125, 28,  0,   116, 23,  15,  182, 69,
      61,  137, 249, 198, 70,  117, 1,   136, 78,  116, 131, 196, 12,  91,  94,  95,  93,  195, 141,
      180, 38,  0,   0,   0,   0,   131, 236, 12,  85,  232, 130, 195, 247, 255, 139, 69,  0,   131,
      196, 16,  139, 80,  24,  184, 32,  0,   0,   0,   59,  83,  192, 116, 221, 131, 236, 8,   106,
      32,  85,  255, 210, 131, 196, 16,  235, 208, 232, 173, 185, 247, 255};
  // 30 lines of ld.so's code (Debian 12, i386, at 0x1d55c) rewritten with
  // other lines of it: the kept lines keep little, the two jne of one number
  // go to a copy of their target's line, and in the new code that number
  // starts another line by chance.
  const std::vector<std::uint8_t> loaderCode = {
      139, 88,  8,   139, 72,  20,  137, 154, 112, 2,   0,   0,   137, 138, 116, 2,   0,   0,
      102, 144, 131, 192, 32,  57,  248, 114, 169, 15,  182, 181, 44,  254, 255, 255, 137, 240,
      137, 254, 136, 133, 16,  254, 255, 255, 235, 51,  141, 182, 0,   0,   0,   0,   61,  83,
      229, 116, 100, 117, 26,  131, 236, 4,   139, 157, 84,  254, 255, 255, 86,  106, 255, 255,
      181, 72,  254, 255, 255, 232, 162, 145, 254, 255, 131, 196, 16,  57,  181, 76,  254, 255,
      255, 15,  132, 162, 3,   0,   0,   139, 70,  224, 131, 238, 32,  131, 248, 4,   117, 200,
      139, 189, 72,  254, 255, 255, 139, 78,  8,   139, 94,  20,  139, 7,   246, 135, 169, 1,
      0,   0,   3,   117, 210, 131, 126, 28,  4,   117, 204, 131, 251, 12,  15,  134, 196, 27,
      0,   0,   141, 60,  1,   184, 12,  0,   0,   0};
  const std::string loaderRewritten = "mov  ebx, dword ptr [eax + 8]\n"
                                      "mov  ecx, dword ptr [eax + 0x14]\n"
                                      "mov  ebx, dword ptr [eax + 8]\n"
                                      "sub  esp, 4\n"
                                      "mov  eax, dword ptr [esi - 0x20]\n"
                                      "mov  eax, esi\n"
                                      "mov  eax, dword ptr [edi]\n"
                                      "mov  byte ptr [ebp - 0x1f0], al\n"
                                      "cmp  dword ptr [ebp - 0x1b4], esi\n"
                                      "mov  eax, dword ptr [edi]\n"
                                      "mov  ebx, dword ptr [esi + 0x14]\n"
                                      "cmp  ebx, 0xc\n"
                                      "mov  ebx, dword ptr [esi + 0x14]\n"
                                      "push  -1\n"
                                      "mov  ecx, dword ptr [eax + 0x14]\n"
                                      "lea  esi, [esi]\n"
                                      "mov  eax, dword ptr [edi]\n"
                                      "sub  esp, 4\n"
                                      "mov  ebx, dword ptr [esi + 0x14]\n"
                                      "lea  esi, [esi]\n"
                                      "lea  esi, [esi]\n"
                                      "mov  eax, dword ptr [esi - 0x20]\n"
                                      "mov  ebx, dword ptr [esi + 0x14]\n"
                                      "nop  \n"
                                      "cmp  eax, edi\n"
                                      "mov  byte ptr [ebp - 0x1f0], al\n"
                                      "mov  eax, 0xc\n"
                                      "lea  edi, [ecx + eax]\n"
                                      "cmp  eax, 0x6474e553\n"
                                      "push  esi\n"
                                      "sub  esi, 0x20\n"
                                      "nop  \n"
                                      "mov  eax, dword ptr [edi]\n"
                                      "test  byte ptr [edi + 0x1a9], 3\n"
                                      "jne  0x1d5b1\n"
                                      "cmp  dword ptr [esi + 0x1c], 4\n"
                                      "jne  0x1d5b1\n"
                                      "cmp  ebx, 0xc\n"
                                      "jbe  0x1f1b2\n"
                                      "lea  edi, [ecx + eax]\n"
                                      "mov  eax, 0xc\n";
  const std::vector<std::uint8_t> loaderRewrittenBytes = {
      139, 88,  8,   139, 72,  20,  139, 88,  8,  131, 236, 4,   139, 70,  224, 137, 240, 139, 7,
      136, 133, 16,  254, 255, 255, 57,  181, 76, 254, 255, 255, 139, 7,   139, 94,  20,  131, 251,
      12,  139, 94,  20,  106, 255, 139, 72,  20, 141, 54,  139, 7,   131, 236, 4,   139, 94,  20,
      141, 54,  141, 54,  139, 70,  224, 139, 94, 20,  102, 144, 57,  248, 136, 133, 16,  254, 255,
      255, 184, 12,  0,   0,   0,   141, 60,  1,  61,  83,  229, 116, 100, 86,  131, 238, 32,  144,
      139, 7,   246, 135, 169, 1,   0,   0,   3,  117, 175, 131, 126, 28,  4,   117, 169, 131, 251,
      12,  15,  134, 221, 27,  0,   0,   141, 60, 1,   184, 12,  0,   0,   0};
  // libstdc++'s basic_stringstream<char>::view and <wchar_t>::view (Debian
  // 12, i386), which differ in a sar, padding and the numbers; the second's
  // listing assembled with the first's bytes.
  const std::vector<std::uint8_t> charView = {
      243, 15,  30,  251, 83,  139, 76,  36,  12, 139, 84,  36,  8,   139, 89,  32,  133, 219, 116,
      36,  139, 65,  24,  133, 192, 116, 21,  57, 216, 114, 17,  139, 73,  28,  41,  200, 137, 74,
      4,   137, 2,   137, 208, 91,  194, 4,   0,  144, 137, 216, 235, 235, 141, 116, 38,  0,   139,
      89,  52,  139, 65,  48,  137, 26,  137, 66, 4,   137, 208, 91,  194, 4,   0};
  const std::vector<std::uint8_t> wcharView = {
      243, 15,  30,  251, 83,  139, 76,  36,  12,  139, 84,  36,  8,   139, 89,  32, 133,
      219, 116, 44,  139, 65,  24,  133, 192, 116, 29,  57,  216, 114, 25,  139, 73, 28,
      41,  200, 137, 74,  4,   193, 248, 2,   137, 2,   137, 208, 91,  194, 4,   0,  141,
      182, 0,   0,   0,   0,   137, 216, 235, 227, 141, 116, 38,  0,   139, 89,  52, 139,
      65,  48,  137, 26,  137, 66,  4,   137, 208, 91,  194, 4,   0};
  const std::vector<std::uint8_t> wcharViewBound = {
      243, 15,  30,  251, 83,  139, 76,  36,  12,  139, 84,  36, 8,   139, 89, 32,
      133, 219, 116, 48,  139, 65,  24,  133, 192, 116, 33,  57, 216, 114, 29, 139,
      73,  28,  41,  200, 137, 74,  4,   193, 248, 2,   137, 2,  137, 208, 91, 194,
      4,   0,   141, 54,  137, 216, 235, 231, 141, 116, 38,  0,  139, 89,  52, 139,
      65,  48,  137, 26,  137, 66,  4,   137, 208, 91,  194, 4,  0};
  const std::vector<BindingRow> rows = {
      {"the listing of other bytes, its target inside an original instruction",
       foreign,
       listedElsewhere,
       false,
       {},
       "the original bytes do not belong to this text: line 1 branches to 0x4, which starts a "
       "line of this text but no instruction of the original that the text keeps (another "
       "literal, or listed at another --address?)",
       {}},
      {"the same, known to be listed from the original: the line is wrong",
       foreign,
       listedElsewhere,
       true,
       {},
       "line 1, column 6: branch target 0x4 is inside the original's instruction at 0x3, which "
       "no branch of the original goes into (use a label, or an instruction's address)\njne  4",
       {}},
      {"into an instruction where an original branch goes: it follows",
       overLock,
       "je  3\nnop\nlock inc  dword ptr [eax]\njmp  3\nret  \n",
       false,
       {0x74, 0x02, 0x90, 0xf0, 0xff, 0x00, 0xeb, 0xfc, 0xc3},
       "",
       {}},
      {"two of three branches retargeted to an original instruction",
       twoOfThree,
       "test  eax, eax\nje  0xa\ndec  eax\njne  0xa\ninc  eax\njmp  0xa\nnop  \nret  \n",
       false,
       {133, 192, 116, 6, 72, 117, 3, 64, 235, 0, 144, 195},
       "",
       {}},
      {"sixteen lines inserted among four",
       {85, 137, 229, 93, 195},
       sixteen,
       false,
       {85, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 137, 229, 93, 195},
       "",
       {}},
      {"a nop inserted where the original's only nop is two bytes",
       {85, 137, 229, 49, 192, 64, 67, 93, 195, 102, 144},
       "push  ebp\nnop\nmov  ebp, esp\nxor  eax, eax\ninc  eax\ninc  ebx\npop  ebp\nret  \nnop  \n",
       false,
       {85, 144, 137, 229, 49, 192, 64, 67, 93, 195, 102, 144},
       "",
       {}},
      {"a nop inserted under the jump: the kept jump follows its target",
       jumpOverTwo,
       "jmp  4\nnop\ninc  eax\ninc  eax\nret  \nret  \n",
       false,
       {0xeb, 0x03, 0x90, 0x40, 0x40, 0xc3, 0xc3},
       "",
       {}},
      {"the listing of the same code patched: it reads as its own listing, not the original's",
       {0xeb, 0x04, 0x74, 0x02, 0x40, 0x40, 0xc3, 0xc3}, // jmp 6; je 6; inc eax x2; ret x2
       "jmp  7\nje  7\nnop  \ninc  eax\ninc  eax\nret  \nret  \n",
       false,
       {},
       "the original bytes do not belong to this text: its numbers fit its own lines, as a "
       "listing of other bytes, and line 1 with its target 0x7 would bind to the original's "
       "instructions elsewhere (another literal, or listed at another --address?)",
       {}},
      {"one number that reads both ways may be chance: the original's reading, said",
       jumpOverTwo,
       "jmp  5\nnop  \ninc  eax\ninc  eax\nret  \nret  \n",
       false,
       {0xeb, 0x04, 0x90, 0x40, 0x40, 0xc3, 0xc3},
       "",
       {"warning: line 1: branch target 0x5 is read as the original's instruction there, now "
        "line 6; in the new code 0x5 starts line 5 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"original addresses written after a line was inserted: the original's reading, and "
       "each line told that laid out alone (nop as 66 90) the text reads as its own listing",
       {0xeb, 0x03, 0x89, 0xc0, 0x40, 0xc3, 0xc3}, // jmp 5; mov eax, eax; inc eax; ret; ret
       "jmp  6\nnop  \nmov  eax, eax\ninc  eax\nret  \nret  \njmp  4\n",
       false,
       {0xeb, 0x05, 0x90, 0x89, 0xc0, 0x40, 0xc3, 0xc3, 0xeb, 0xfb},
       "",
       {"warning: line 1: branch target 0x6 is read as the original's instruction there, now "
        "line 6; in the new code 0x6 starts line 4 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 7: branch target 0x4 is read as the original's instruction there, now "
        "line 4; in the new code 0x4 starts line 3 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"a line deleted and two calls retargeted to original addresses that, by chance, start "
       "lines of the new code too: the original's reading, each line told (no refusal: the "
       "text keeps most of the original, and no number follows its old target)",
       {0x40, 0x43, 0x41, 0x42, 0xe8, 0xf7, 0, 0, 0, 0xe8, 0xf2, 0, 0, 0, 0xc3},
       "inc  eax\ninc  ecx\ninc  edx\ncall  3\ncall  2\nret  \n",
       false,
       {0x40, 0x41, 0x42, 0xe8, 0xfa, 0xff, 0xff, 0xff, 0xe8, 0xf4, 0xff, 0xff, 0xff, 0xc3},
       "",
       {"warning: line 4: branch target 0x3 is read as the original's instruction there, now "
        "line 3; in the new code 0x3 starts line 4 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 5: branch target 0x2 is read as the original's instruction there, now "
        "line 2; in the new code 0x2 starts line 3 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"a line inserted, and a branch's number put right by hand to where its old target now "
       "stands, which is an original instruction's address too: the original's reading, told",
       {0x46, 0x47, 0x74, 0x02, 0x40, 0x41, 0x42, 0x75, 0xfd, 0xc3},
       "inc  esi\ninc  edi\nje  7\ninc  eax\ninc  ecx\npush  ebx\ninc  edx\njne  6\nret  \n",
       false,
       {0x46, 0x47, 0x74, 0x04, 0x40, 0x41, 0x53, 0x42, 0x75, 0xfd, 0xc3},
       "",
       {"warning: line 3: branch target 0x7 is read as the original's instruction there, now "
        "line 8; in the new code 0x7 starts line 7 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"a number past the end of the new code, where laid out alone (padding of 7 bytes) it "
       "starts a line: told",
       {0xc3},
       "jmp  9\nlea  esi, [esi]\nret  \n",
       false,
       {0xeb, 0x07, 0x8d, 0x36, 0xc3},
       "",
       {"warning: line 1: branch target 0x9 lies outside the original and the branch goes to "
        "that address; read as this text's own listing, 0x9 starts line 3 (if the text was "
        "listed from other bytes, give those or none; or use a label)"}},
      {"a patched function listed again, whose first branch has the text of the original's "
       "second: that kept branch proves nothing, both readings told",
       {0x74, 0x03, 0x74, 0x02, 0x90, 0xc3, 0x40, 0xc3}, // je 5; je 6; nop; ret; inc eax; ret
       "je  6\nje  7\nnop  \ninc  ecx\nret  \ninc  eax\nret  \n",
       false,
       {0x74, 0x05, 0x74, 0x04, 0x90, 0x41, 0xc3, 0x40, 0xc3},
       "",
       {"warning: line 1: branch target 0x6 is read as the original's instruction there, now "
        "line 6; in the new code 0x6 starts line 5 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 2: branch target 0x7 is read as the original's instruction there, now "
        "line 7; in the new code 0x7 starts line 6 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"a patch listed again (a line inserted), its two branches' numbers where their old "
       "targets now stand: the text keeps most of the original, but follows old targets, so "
       "the original is refused",
       {0x74, 0x03, 0x75, 0x01, 0x90, 0xc3, 0x41, 0xc3}, // je 5; jne 5; nop; ret; inc ecx; ret
       "je  6\njne  6\ninc  eax\nnop  \nret  \ninc  ecx\nret  \n",
       false,
       {},
       "the original bytes do not belong to this text: its numbers fit its own lines, as a "
       "listing of other bytes, and line 1 with its target 0x6 would bind to the original's "
       "instructions elsewhere (another literal, or listed at another --address?)",
       {}},
      {"a line deleted and two branches retargeted to original instructions: the first, near "
       "before, now reaches short, and the code moves by just enough that the second's number "
       "is where its old target now stands, by chance (not where it would stand had the "
       "branches kept their lengths): each told, the original kept",
       {0x0f, 0x85, 0x7a, 0, 0,    0, 0x41, 0xb8, 1, 0,    0, 0, 0xb8, 2, 0,    0,    0,   0xb8,
        3,    0,    0,    0, 0xb8, 4, 0,    0,    0, 0xb8, 5, 0, 0,    0, 0x72, 0xf4, 0xc3},
       "jne  0xc\nmov  eax, 1\nmov  eax, 2\nmov  eax, 3\nmov  eax, 4\nmov  eax, 5\njb  0x11\nret\n",
       false,
       {0x75, 0x05, 0xb8, 1, 0, 0, 0, 0xb8, 2, 0, 0, 0, 0xb8, 3,    0,
        0,    0,    0xb8, 4, 0, 0, 0, 0xb8, 5, 0, 0, 0, 0x72, 0xef, 0xc3},
       "",
       {"warning: line 1: branch target 0xc is read as the original's instruction there, now "
        "line 3; in the new code 0xc starts line 4 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 7: branch target 0x11 is read as the original's instruction there, now "
        "line 4; in the new code 0x11 starts line 5 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"two lines swapped and a branch retargeted to where one of them stood: the other, its "
       "old target, now stands there, by chance (a line moved, not kept in order as a patch "
       "keeps it): each told, the original kept",
       {0x85, 0xc2, 0x74, 0x05, 0x43, 0x73, 0x02, 0x89, 0x17, 0x8b, 0x54, 0x24, 0x10, 0xc3},
       "test  edx, eax\nmov  edx, dword ptr [esp + 0x10]\ninc  ebx\njae  2\nmov  dword ptr "
       "[edi], edx\nje  9\nret\n",
       false,
       {0x85, 0xc2, 0x8b, 0x54, 0x24, 0x10, 0x43, 0x73, 0x02, 0x89, 0x17, 0x74, 0xf5, 0xc3},
       "",
       {"warning: line 4: branch target 0x2 is read as the original's instruction there, now "
        "line 6; in the new code 0x2 starts line 2 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 4: branch target 0x2 follows its line to line 6, found elsewhere in the "
        "text (moved there, or a copy)",
        "warning: line 6: branch target 0x9 is read as the original's instruction there, now "
        "line 2; in the new code 0x9 starts line 5 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 6: branch target 0x9 follows its line to line 2, found elsewhere in the "
        "text (moved there, or a copy)"}},
      {"a line inserted and a ja retargeted to the next instruction, where the inserted line "
       "moved its old target, by chance: a kept jmp of the same number, which cannot be the ja "
       "put right, proves an edited listing, and the ja is told, the original kept",
       {0x77, 0x04, 0x41, 0x42, 0x43, 0xc3, 0x8b, 0x44, 0x24, 0x04, 0x31, 0xc0, 0xeb, 0xfc},
       "ja  0xa\ninc  ecx\ninc  edx\ninc  ebx\nret\nmov  ecx, dword ptr [esp + 8]\nmov  eax, dword "
       "ptr [esp + 4]\nxor  eax, eax\njmp  0xa\n",
       false,
       {0x77, 0x0c, 0x41, 0x42, 0x43, 0xc3, 0x8b, 0x4c, 0x24, 0x08, 0x8b, 0x44, 0x24, 0x04, 0x31,
        0xc0, 0xeb, 0xfc},
       "",
       {"warning: line 1: branch target 0xa is read as the original's instruction there, now "
        "line 8; in the new code 0xa starts line 7 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"a line inserted and two branches retargeted: one to where the insertion moved its old "
       "target, by chance, the other elsewhere, which a patch's listing never does: an edit, "
       "each told, the original kept",
       {0x7c, 0x04, 0x41, 0x42, 0x43, 0x40, 0xc1, 0xea, 0x0f, 0x83, 0xe7,
        0x1e, 0x74, 0x06, 0xc1, 0xe3, 0x0d, 0x83, 0xc0, 0x70, 0xc3},
       "jl  9\ninc  ecx\ninc  edx\ninc  ebx\ninc  eax\nshr  eax, 0xa\nshr  edx, 0xf\nand  edi, "
       "0x1e\nje  0x11\nshl  ebx, 0xd\nadd  eax, 0x70\nret\n",
       false,
       {0x7c, 0x0a, 0x41, 0x42, 0x43, 0x40, 0xc1, 0xe8, 0x0a, 0xc1, 0xea, 0x0f,
        0x83, 0xe7, 0x1e, 0x74, 0x03, 0xc1, 0xe3, 0x0d, 0x83, 0xc0, 0x70, 0xc3},
       "",
       {"warning: line 1: branch target 0x9 is read as the original's instruction there, now "
        "line 8; in the new code 0x9 starts line 7 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 9: branch target 0x11 is read as the original's instruction there, now "
        "line 11; in the new code 0x11 starts line 10 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"the same two branches retargeted to an original address that starts another line of "
       "the new code, following no old target: each told, the original kept",
       {0x74, 0x03, 0x75, 0x01, 0x90, 0xc3, 0x41, 0xc3},
       "je  7\njne  7\ninc  eax\nnop  \nret  \ninc  ecx\nret  \n",
       false,
       {0x74, 0x06, 0x75, 0x04, 0x40, 0x90, 0xc3, 0x41, 0xc3},
       "",
       {"warning: line 1: branch target 0x7 is read as the original's instruction there, now "
        "line 7; in the new code 0x7 starts line 6 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 2: branch target 0x7 is read as the original's instruction there, now "
        "line 7; in the new code 0x7 starts line 6 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"the first of two padding lines of one text rewritten in place: the second keeps its "
       "bytes, the order says which is which, untold",
       {0x40, 0x41, 0x8d, 0xb4, 0x26, 0, 0, 0, 0, 0x8d, 0x76, 0x00, 0x42, 0x43, 0xc3},
       "inc  eax\ninc  ecx\nlea  ebx, [esi]\nlea  esi, [esi]\ninc  edx\ninc  ebx\nret  \n",
       false,
       {0x40, 0x41, 0x8d, 0x1e, 0x8d, 0x76, 0x00, 0x42, 0x43, 0xc3},
       "",
       {}},
      {"a kept branch whose target moved, in a text that keeps fewer than half its lines from "
       "the original and laid out alone reads as its own listing: the original's reading, told",
       {0xeb, 0x02, 0x31, 0xc0, 0x40, 0xc3}, // jmp 4; xor eax, eax; inc eax; ret
       "jmp  4\npush  ebx\npush  ecx\ninc  ecx\ndec  ecx\ninc  eax\nret  \n",
       false,
       {0xeb, 0x04, 0x53, 0x51, 0x41, 0x49, 0x40, 0xc3},
       "",
       {"warning: line 1: branch target 0x4 is read as the original's instruction there, now "
        "line 6; in the new code 0x4 starts line 4 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"a number outside the original whose line, laid out alone, other nop lengths would "
       "change: told",
       {0xc3},
       "jmp  4\nnop\nnop\nnop\nret\n",
       false,
       {0xeb, 0x02, 0x90, 0x90, 0x90, 0xc3},
       "",
       {"warning: line 1: branch target 0x4 lies outside the original and the branch goes to "
        "that address; read as this text's own listing, 0x4 starts line 3 (if the text was "
        "listed from other bytes, give those or none; or use a label)"}},
      {"a number outside the original that falls inside an instruction of the new code, "
       "where laid out alone the text reads as its own listing: told",
       {0xeb, 0x00, 0xc3}, // jmp 2; ret
       "jmp  4\nnop  \nmov  eax, eax\nret  \n",
       false,
       {0xeb, 0x02, 0x90, 0x89, 0xc0, 0xc3},
       "",
       {"warning: line 1: branch target 0x4 lies outside the original and the branch goes to "
        "that address; read as this text's own listing, 0x4 starts line 3 (if the text was "
        "listed from other bytes, give those or none; or use a label)"}},
      {"the same, known to be listed from the original: the original's reading, said",
       jumpOverTwo,
       "jmp  5\nnop  \ninc  eax\ninc  eax\nret  \nret  \n",
       true,
       {0xeb, 0x04, 0x90, 0x40, 0x40, 0xc3, 0xc3},
       "",
       {"warning: line 1: branch target 0x5 is read as the original's instruction there, now "
        "line 6; in the new code 0x5 starts line 5 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"a number that is the new code's end, where the original binds it to a kept line and, "
       "laid out alone (rep ret, 66 90), it starts another: told",
       {0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0xc3},
       "jne  6\nret  \nnop  \njmp  eax\n",
       false,
       {0x75, 0x00, 0xc3, 0x90, 0xff, 0xe0},
       "",
       {"warning: line 1: branch target 0x6 is read as the original's instruction there, now "
        "line 2; in the new code 0x6 starts line 4 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"a patch listed again, three lines before a je's target: the kept call to the function "
       "after the original, now inside the longer code's last line, says nothing of whose "
       "listing the text is; read as the new code's, the je's number starts another line: told",
       {232, 17, 0, 0, 0, 133, 192, 116, 2, 67, 67, 102, 133, 192, 120, 245, 144, 184, 1, 0, 0, 0},
       "call  0x16\ntest  eax, eax\nje  0xe\ninc  ebx\ninc  ebx\ninc  eax\ninc  eax\ninc  "
       "eax\ntest  "
       "ax, ax\njs  5\nnop  \nmov  eax, 1\n",
       false,
       {232, 17,  0,   0,   0,   133, 192, 116, 8, 67, 67, 64, 64,
        64,  102, 133, 192, 120, 242, 144, 184, 1, 0,  0,  0},
       "",
       {"warning: line 3: branch target 0xe is read as the original's instruction there, now "
        "line 10; in the new code 0xe starts line 9 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"a call to the next function, whose address a longer original has at its ret, which the "
       "text keeps: read as the text's own listing, the number lies past its end, told",
       {0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0xc3},
       "call  9\nret  \n",
       false,
       {0xe8, 0, 0, 0, 0, 0xc3},
       "",
       {"warning: line 1: branch target 0x9 is read as the original's instruction there, now "
        "line 2; read as this text's own listing, 0x9 lies past its end (if the text was listed "
        "from other bytes, give those or none; or use a label)"}},
      {"a number past the new code's end, the original being longer: the same, told",
       {0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0xc3},
       "jne  9\nret  \nlea  esi, [esi]\njmp  edx\n",
       false,
       {0x75, 0x00, 0xc3, 0x8d, 0x36, 0xff, 0xe2},
       "",
       {"warning: line 1: branch target 0x9 is read as the original's instruction there, now "
        "line 2; in the new code 0x9 starts line 4 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"a patch listed again whose branch, bound to the original's reading of its number, "
       "grows and moves a kept branch's target by just that: laid out alone the text reads as "
       "its own listing, told",
       shortReach,
       reachRelisted,
       false,
       reachBound,
       "",
       {reachWarning}},
      {"the same where padding laid out alone has another length: the number is where the "
       "branch's old target stands but for its growth, told",
       shortReachPadded,
       reachRelisted + "lea  esi, [esi]\n",
       false,
       reachBoundPadded,
       "",
       {reachWarning}},
      {"a listing of other bytes that differs from the original in seven places, whose kept "
       "branch's target moved by just what a branch bound to the original grew: laid out "
       "alone, with its padding of another length, it reads as its own listing, told",
       wideMoves,
       ListingOf(otherMoves, 0),
       false,
       otherMovesBound,
       "",
       {"warning: line 1: branch target 0x81 is read as the original's instruction there, now "
        "line 28; in the new code 0x81 starts line 27 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"a listing that differs from the original in six places, with ten lines of its own, "
       "whose kept branch's target moved: laid out alone it reads as its own listing, told",
       overIncs,
       ListingOf(incsRewritten(sixPlaces, false), 0),
       false,
       incsRewritten(sixPlaces, true),
       "",
       {"warning: line 1: branch target 0x1a is read as the original's instruction there, now "
        "line 27; in the new code 0x1a starts line 26 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"the same in five places, with six lines of its own: told",
       overIncs,
       ListingOf(incsRewritten(fivePlacesSixLines, false), 0),
       false,
       incsRewritten(fivePlacesSixLines, true),
       "",
       {"warning: line 1: branch target 0x1a is read as the original's instruction there, now "
        "line 27; in the new code 0x1a starts line 26 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"the same in five places, with five lines of its own: edits, untold",
       overIncs,
       ListingOf(incsRewritten(fivePlacesFiveLines, false), 0),
       false,
       incsRewritten(fivePlacesFiveLines, true),
       "",
       {}},
      {"a listing that differs from the original in six places, three of them lines swapped "
       "(a line moved differs as much as one rewritten), whose kept branch's target moved: "
       "told",
       {235, 24, 64, 65, 66, 67, 70, 71, 72, 73, 74, 75, 78, 79,
        80,  81, 82, 83, 86, 87, 88, 89, 90, 91, 94, 95, 195},
       ListingOf(swappedAndRewritten, 0),
       false,
       {235, 27, 64, 66, 65, 67, 252, 71,  72,  74,  73, 75, 78, 158, 159,
        80,  82, 81, 83, 86, 87, 88,  245, 248, 249, 90, 91, 94, 95,  195},
       "",
       {"warning: line 1: branch target 0x1a is read as the original's instruction there, now "
        "line 29; in the new code 0x1a starts line 26 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"ten lines inserted into the original's listing as one block: an edit, untold",
       overIncs,
       blockInserted,
       false,
       blockOfIncs,
       "",
       {}},
      {"libstdc++'s getline listed, with istream::getline's bytes as original: each number "
       "that reads otherwise laid out alone is told, the one past the end with the lengths "
       "chosen there as past its end",
       istreamGetline,
       ListingOf(getlineOfString, 0),
       false,
       getlineBound,
       "",
       {"warning: line 12: branch target 0x76 is read as the original's instruction there, now "
        "line 43; read as this text's own listing, 0x76 lies past its end (if the text was listed "
        "from other bytes, give those or none; or use a label)",
        "warning: line 14: branch target 0x48 is read as the original's instruction there, now "
        "line 27; in the new code 0x48 starts line 29 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 35: branch target 0x2d is read as the original's instruction there, now "
        "line 17; in the new code 0x2d starts line 16 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 42: branch target 0x2d is read as the original's instruction there, now "
        "line 17; in the new code 0x2d starts line 16 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"libstdc++'s moneypunct<wchar_t>::grouping listed, with find_first_of's bytes as "
       "original: the text keeps little of it and no kept branch's target moved; the kept jne "
       "reads otherwise laid out alone, and is told like the lines of its own",
       findFirstOf,
       ListingOf(grouping, 0),
       false,
       groupingBound,
       "",
       {"warning: line 12: branch target 0x60 is read as the original's instruction there, now "
        "line 39; in the new code 0x60 starts line 34 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 18: branch target 0x72 lies outside the original and the branch goes to "
        "that address; read as this text's own listing, 0x72 starts line 44 (if the text was "
        "listed from other bytes, give those or none; or use a label)",
        "warning: line 32: the original has this text at 0x2d with other bytes, and that line is "
        "gone; this line's bytes are not those",
        "warning: line 33: the original has this text at 0x2d with other bytes, and that line is "
        "gone; this line's bytes are not those"}},
      {"libstdc++'s basic_ios<char>::fill listed, with _S_assign's bytes as original: the "
       "text keeps little of it; a number outside the original lies past the end laid out "
       "alone with the lengths chosen there, where other lengths start the line it names, and "
       "the new code starts another: told",
       sAssign,
       ListingOf(iosFill, 0),
       false,
       iosFillBound,
       "",
       {"warning: line 12: branch target 0x38 is read as the original's instruction there, now "
        "line 27; in the new code 0x38 starts line 23 (if the text was listed from other "
        "bytes, give those or none; or use a label)",
        "warning: line 12: branch target 0x38 was an instruction whose line was rewritten; the "
        "branch goes to line 27, which took its place (use a label to choose another)",
        "warning: line 25: branch target 0x8c lies outside the original and the branch goes to "
        "that address; read as this text's own listing, 0x8c starts line 54 (if the text was "
        "listed from other bytes, give those or none; or use a label)",
        "warning: line 27: branch target 0x60 lies outside the original and the branch goes to "
        "that address; read as this text's own listing, 0x60 starts line 41 (if the text was "
        "listed from other bytes, give those or none; or use a label)",
        "warning: line 47: branch target 0x49 is read as the original's instruction there, now "
        "line 38; in the new code 0x49 starts line 29 (if the text was listed from other "
        "bytes, give those or none; or use a label)",
        "warning: line 53: branch target 0x49 is read as the original's instruction there, now "
        "line 38; in the new code 0x49 starts line 29 (if the text was listed from other "
        "bytes, give those or none; or use a label)"}},
      {"most of a listing rewritten, its two kept jne of one number reading otherwise in "
       "the new code: one number that starts another line by chance is one coincidence, "
       "however many branches name it; the original kept, each line told",
       loaderCode,
       loaderRewritten,
       false,
       loaderRewrittenBytes,
       "",
       {"warning: line 16: the original has this text at 0x1d58a with other bytes, and that "
        "line is gone; this line's bytes are not those",
        "warning: line 20: the original has this text at 0x1d58a with other bytes, and that "
        "line is gone; this line's bytes are not those",
        "warning: line 21: the original has this text at 0x1d58a with other bytes, and that "
        "line is gone; this line's bytes are not those",
        "warning: line 35: branch target 0x1d5b1 is read as the original's instruction there, "
        "now line 9; in the new code 0x1d5b1 starts line 29 (if the text was listed from other "
        "bytes, give those or none; or use a label)",
        "warning: line 35: branch target 0x1d5b1 follows its line to line 9, found elsewhere "
        "in the text (moved there, or a copy)",
        "warning: line 37: branch target 0x1d5b1 is read as the original's instruction there, "
        "now line 9; in the new code 0x1d5b1 starts line 29 (if the text was listed from other "
        "bytes, give those or none; or use a label)",
        "warning: line 37: branch target 0x1d5b1 follows its line to line 9, found elsewhere "
        "in the text (moved there, or a copy)"},
       0x1d55c},
      {"libstdc++'s basic_stringstream<wchar_t>::view listed, with the char one's bytes as "
       "original (five places): its je 0x38 has the text of the original's first je, so "
       "reads as that line moved; laid out alone it starts another line than the original "
       "binds it to, as the jb of the same number does: both told",
       charView,
       ListingOf(wcharView, 0),
       false,
       wcharViewBound,
       "",
       {"warning: line 7: branch target 0x40 is read as the original's instruction there, now "
        "line 28; in the new code 0x40 starts line 25 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 10: branch target 0x38 is read as the original's instruction there, now "
        "line 25; in the new code 0x38 starts line 22 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 12: branch target 0x38 is read as the original's instruction there, now "
        "line 25; in the new code 0x38 starts line 22 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"two near branches retargeted to one original line, the second behind it: both now "
       "reach short, and the line moved by just what the first shrank, so neither number "
       "reads otherwise: untold",
       {0x0f, 0x85, 10, 0, 0, 0, 0x40, 0x41, 0xc3, 0x0f, 0x84, 1, 0, 0, 0, 0x48, 0xc3},
       "jne  7\ninc  eax\ninc  ecx\nret  \nje  7\ndec  eax\nret  \n",
       false,
       {0x75, 0x01, 0x40, 0x41, 0xc3, 0x74, 0xfc, 0x48, 0xc3},
       "",
       {}},
      {"a je in the place of a call, which is no retarget: the line the original binds its "
       "number to moved by just what the je is shorter, and in the new code the number "
       "starts another line: told",
       {0xe8, 0, 0, 0, 0, 0x40, 0x41, 0x42, 0x43, 0xc3},
       "je  8\ninc  eax\ninc  ecx\ninc  edx\ninc  ebx\nnop  \nnop  \nnop  \nret  \n",
       false,
       {0x74, 0x03, 0x40, 0x41, 0x42, 0x43, 0x90, 0x90, 0x90, 0xc3},
       "",
       {"warning: line 1: branch target 0x8 is read as the original's instruction there, now "
        "line 5; in the new code 0x8 starts line 8 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"a branch that took the place of a longer one, its number behind it where the "
       "original's instruction stood before a line shrank by just what the branch did: its "
       "own length moved nothing behind it, so the number reads otherwise, told",
       {0x40, 0xb8, 1, 0, 0, 0, 0x41, 0x42, 0xe9, 0xf9, 0xff, 0xff, 0xff, 0xc3},
       "inc  eax\nmov  al, 1\ninc  ecx\ninc  edx\njmp  7\nret  \n",
       false,
       {0x40, 0xb0, 0x01, 0x41, 0x42, 0xeb, 0xfd, 0xc3},
       "",
       {"warning: line 5: branch target 0x7 is read as the original's instruction there, now "
        "line 4; in the new code 0x7 starts line 6 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"libc's logout listed, with xdr_int16_t's bytes as original: the new code, its own "
       "padding line at the encoder's 2 bytes, puts the original's pop at the je's number by "
       "chance; laid out alone, the padding takes the 7 bytes the numbers give it and the je "
       "reads otherwise: told",
       xdrInt16,
       ListingOf(logout, 0),
       false,
       logoutBound,
       "",
       {"warning: line 11: branch target 0x38 is read as the original's instruction there, now "
        "line 19; in the new code 0x38 starts line 17 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 16: the original has this text at 0x3a with other bytes, and that line is "
        "gone; this line's bytes are not those"}},
      {"libstdc++'s ctype<char>::do_tolower listed, with ctype<wchar_t>::do_widen's bytes as "
       "original (four places, five lines): the kept jne's target moved, but laid out alone "
       "every kept number starts its line, so the motion is the original's lengths, and the "
       "jae that reads otherwise is told",
       {243, 15, 30, 251, 86, 83,  139, 68,  36,  16,  139, 92,  36,  20,  139,
        116, 36, 12, 139, 84, 36,  24,  57,  216, 115, 29,  141, 182, 0,   0,
        0,   0,  15, 182, 8,  131, 192, 1,   131, 194, 4,   139, 140, 142, 144,
        0,   0,  0,  137, 74, 252, 57,  195, 117, 233, 137, 216, 91,  94,  195},
       ListingOf(std::vector<std::uint8_t>{243, 15,  30,  251, 86,  83,  139, 68, 36,  16,
                                           139, 92,  36,  20,  139, 116, 36,  12, 57,  216,
                                           115, 29,  141, 180, 38,  0,   0,   0,  0,   141,
                                           118, 0,   15,  182, 8,   139, 86,  20, 131, 192,
                                           1,   139, 20,  138, 136, 80,  255, 57, 195, 117,
                                           237, 137, 216, 91,  94,  195},
                 0),
       false,
       {243, 15,  30,  251, 86,  83,  139, 68, 36,  16, 139, 92,  36,  20,  139, 116, 36, 12,
        57,  216, 115, 23,  141, 182, 0,   0,  0,   0,  141, 54,  15,  182, 8,   139, 86, 20,
        131, 192, 1,   139, 20,  138, 136, 80, 255, 57, 195, 117, 237, 137, 216, 91,  94, 195},
       "",
       {"warning: line 8: branch target 0x33 is read as the original's instruction there, now "
        "line 16; in the new code 0x33 starts line 18 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"libstdc++'s ctype<char>::do_tolower listed with the bytes of the next function "
       "(ctype_byname's destructor) as original: one number reads otherwise in the new code, "
       "and the one outside the original, past padding of other lengths laid out alone, is "
       "told too",
       {0xf3, 0x0f, 0x1e, 0xfb, 0x53, 0xe8, 0xc6, 0x1e, 0xfc, 0xff, 0x81, 0xc3, 0x5a, 0xd0, 0x15,
        0x00, 0x83, 0xec, 0x14, 0x8b, 0x44, 0x24, 0x1c, 0x8b, 0x93, 0xf4, 0xf9, 0xff, 0xff, 0x83,
        0xc2, 0x08, 0x89, 0x10, 0x50, 0xe8, 0x98, 0x33, 0xfb, 0xff, 0x83, 0xc4, 0x18, 0x5b, 0xc3},
       "endbr32  \npush  esi\npush  ebx\nmov  eax, dword ptr [esp + 0x10]\n"
       "mov  ebx, dword ptr [esp + 0x14]\nmov  esi, dword ptr [esp + 0xc]\ncmp  eax, ebx\n"
       "jae  0x33\nlea  esi, [esi]\nlea  esi, [esi]\nmovzx  ecx, byte ptr [eax]\n"
       "mov  edx, dword ptr [esi + 0x14]\nadd  eax, 1\nmov  edx, dword ptr [edx + ecx*4]\n"
       "mov  byte ptr [eax - 1], dl\ncmp  ebx, eax\njne  0x20\nmov  eax, ebx\npop  ebx\n"
       "pop  esi\nret  \n",
       false,
       {243, 15,  30,  251, 86,  83,  139, 68,  36,  16,  139, 92,  36,  20, 139, 116, 36,
        12,  57,  216, 115, 29,  141, 54,  141, 54,  15,  182, 8,   139, 86, 20,  131, 192,
        1,   139, 20,  138, 136, 80,  255, 57,  195, 117, 235, 137, 216, 91, 94,  195},
       "",
       {"warning: line 8: branch target 0x33 lies outside the original and the branch goes to "
        "that address; read as this text's own listing, 0x33 starts line 18 (if the text was "
        "listed from other bytes, give those or none; or use a label)",
        "warning: line 17: branch target 0x20 is read as the original's instruction there, now "
        "line 10; in the new code 0x20 starts line 13 (if the text was listed from other bytes, "
        "give those or none; or use a label)",
        "warning: line 17: branch target 0x20 was an instruction whose line was rewritten; the "
        "branch goes to line 10, which took its place (use a label to choose another)"}},
      {"three lines inserted before a branch whose number is put right by hand to where its "
       "old target now stands, an original instruction's address too: the new jne took the "
       "old one's place, not the first inc, and the original's reading is told",
       {0x74, 0x04, 0x75, 0x02, 0x90, 0xc3, 0x41, 0xc3, 0x42, 0x43, 0xc3},
       "je  6\ninc  eax\ninc  eax\ninc  eax\njne  9\nnop  \nret  \ninc  ecx\nret  \ninc  edx\n"
       "inc  ebx\nret  \n",
       false,
       {0x74, 0x07, 0x40, 0x40, 0x40, 0x75, 0x05, 0x90, 0xc3, 0x41, 0xc3, 0x42, 0x43, 0xc3},
       "",
       {"warning: line 5: branch target 0x9 is read as the original's instruction there, now "
        "line 11; in the new code 0x9 starts line 8 (if the text was listed from other bytes, "
        "give those or none; or use a label)"}},
      {"a branch retargeted past its short reach: its target moved by its own growth only, "
       "so the number is the original's, untold",
       farJump,
       farRetarget,
       false,
       farJumped,
       "",
       {}},
      {"two branches retargeted outside, one kept: listed at another address",
       threeBranches,
       "je  0x106\njne  0x106\njmp  6\nret  \n",
       false,
       {},
       "the original bytes do not belong to this text: 2 branches where the original's branches "
       "stand go outside its code (another literal, or listed at another --address?)",
       {}},
      {"two outside, two kept: a text of this original",
       {0x74, 0x06, 0x75, 0x04, 0xeb, 0x02, 0xeb, 0x00, 0xc3},
       "je  0x108\njne  0x108\njmp  8\njmp  8\nret  \n",
       false,
       {0x0f, 0x84, 0x02, 0x01, 0x00, 0x00, 0x0f, 0x85, 0xfc, 0x00, 0x00, 0x00, 0xeb, 0x02, 0xeb,
        0x00, 0xc3},
       "",
       {}},
      {"one outside: a call the user placed",
       threeBranches,
       "je  0x106\njne  6\njmp  6\nret  \n",
       false,
       {0x0f, 0x84, 0x00, 0x01, 0x00, 0x00, 0x75, 0x02, 0xeb, 0x00, 0xc3},
       "",
       {}},
  };
  for (const BindingRow& row : rows) {
    SCOPED_TRACE(row.what);
    assembler::AssemblyOptions options;
    options.original = row.original;
    options.originalBelongs = row.belongs;
    options.address = row.address;
    const assembler::AssemblyResult result = assembler::Assemble(row.text, options);
    if (!row.error.empty()) {
      ASSERT_TRUE(result.error) << FormatByteSet(result.bytes);
      EXPECT_EQ(assembler::EnglishMessage(*result.error), row.error);
      continue;
    }
    ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
    EXPECT_EQ(FormatByteSet(result.bytes), FormatByteSet(row.bytes));
    EXPECT_EQ(Messages(result), row.warnings);
  }
}

// The window passes the upper area's bytes as the original; empty, they say
// nothing, and the text is assembled as without one: the padding's length
// is chosen for the numbers, and a target other lengths would put on
// another line is told as such.
TEST(Original, NoBytesAreNoOriginal) {
  const std::vector<std::uint8_t> none;
  for (const std::string text :
       {"jmp  9\nlea  esi, [esi]\ninc  eax\nret  \n", "jmp  4\nnop\nnop\nnop\nret\n"}) {
    SCOPED_TRACE(text);
    const assembler::AssemblyResult alone = assembler::Assemble(text, 0);
    const assembler::AssemblyResult empty = AssembleWithOriginal(text, none, 0);
    ASSERT_FALSE(alone.error);
    ASSERT_FALSE(empty.error);
    EXPECT_EQ(FormatByteSet(empty.bytes), FormatByteSet(alone.bytes));
    EXPECT_EQ(Messages(empty), Messages(alone));
  }
  EXPECT_EQ(FormatByteSet(
                AssembleWithOriginal("jmp  9\nlea  esi, [esi]\ninc  eax\nret  \n", none, 0).bytes),
            "{ 235, 7, 141, 180, 38, 0, 0, 0, 0, 64, 195 }");
}

// A retargeted jmp starts short and grows once its target is known to be
// far; meanwhile the kept je after it, to a number past the end of the code,
// stood 3 bytes earlier and out of reach. Once the code settled its short
// form reaches again, and it keeps its bytes.
TEST(Original, KeptShortBranchKeepsItsFormOnceTheCodeSettled) {
  std::vector<std::uint8_t> original(130, 0x90);                // nop x 130, then:
  for (const std::uint8_t byte : {0xe9, 0x79, 0xff, 0xff, 0xff, // jmp  0
                                  0x74, 0x7f,                   // je  0x108
                                  0xc3}) {
    original.push_back(byte);
  }
  std::string text;
  for (int k = 0; k < 130; ++k) {
    text += "nop  \n";
  }
  text += "jmp  1\nje  0x108\nret  \n";
  const assembler::AssemblyResult result = AssembleWithOriginal(text, original, 0);
  ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
  std::vector<std::uint8_t> meant = original;
  meant[131] = 0x7a; // jmp 1
  EXPECT_EQ(FormatByteSet(result.bytes), FormatByteSet(meant));
  EXPECT_TRUE(result.warnings.empty());
}

TEST(Original, BranchToADeletedLineIsAnError) {
  const std::vector<std::uint8_t> original = {235, 0, 144, 195}; // jmp 2; nop; ret
  // The nop at 2 is gone and no new line stands in its place, so the jump is not quietly sent on
  // to the ret behind it. The error points at the target, which starts in column 6 of "jmp  2".
  const assembler::AssemblyResult result = AssembleWithOriginal("jmp  2\nret  \n", original, 0);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(assembler::EnglishMessage(*result.error),
            "line 1, column 6: the instruction at branch target 0x2 was deleted or moved\njmp  2");
  EXPECT_EQ(assembler::ChineseMessage(*result.error),
            "第 1 行，第 6 列：跳转目标 0x2 处的指令已被删除或移动\njmp  2");
  // An error leaves no partly assembled bytes behind.
  EXPECT_TRUE(result.bytes.empty());
}

// A few lines rewritten in place take the place of the lines they replace,
// and the branch that went there says so; many are other code, into which a
// branch is an error.
TEST(Original, BranchIntoRewrittenLines) {
  // The two counts are the sides of the limit: 16 rewritten lines still take the places of the old
  // ones, 17 do not.
  for (const std::size_t count : {16u, 17u}) {
    SCOPED_TRACE(count);
    // The jump has displacement 0 and goes to address 2, the first of the lines about to be
    // rewritten.
    std::vector<std::uint8_t> original = {0xeb, 0};
    std::string text = "jmp  2\n";
    for (std::size_t i = 0; i < count; ++i) {
      original.push_back(0x90); // nop
      text += "inc  eax\n";
    }
    // These lines are the same in both texts and so mark where the rewritten block ends.
    for (std::size_t i = 0; i < 40; ++i) {
      original.push_back(0xc3); // ret, kept
      text += "ret  \n";
    }
    const assembler::AssemblyResult result = AssembleWithOriginal(text, original, 0);
    if (count <= 16) {
      ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
      // The first inc starts at 2 just as the first nop did, so the displacement stays 0.
      EXPECT_EQ(result.bytes[1], 0);
      ASSERT_EQ(result.warnings.size(), 1u);
      EXPECT_EQ(assembler::EnglishMessage(result.warnings[0]),
                "warning: line 1: branch target 0x2 was an instruction whose line was rewritten; "
                "the branch goes to line 2, which took its place (use a label to choose another)");
    } else {
      ASSERT_TRUE(result.error);
      EXPECT_EQ(
          assembler::EnglishMessage(*result.error),
          "line 1, column 6: the instruction at branch target 0x2 was deleted or moved\njmp  2");
    }
  }
}

struct WarningRow {
  std::string source;
  std::vector<std::string> warnings;
};

TEST(Warnings, NumericTargetInsideAnAssembledInstruction) {
  const std::string inside = "; the code before it may have changed length (give the original "
                             "bytes, or use a label)";
  const std::vector<WarningRow> rows = {
      {"nop\nmov eax, 1\njmp 3\n",
       {"warning: line 3: branch target 0x3 is inside the instruction at line 2" + inside}},
      {"nop\nmov eax, 1\njmp 1\njmp 6\njmp 0\n", {}}, // instruction starts
      // Outside, which is said apart, and the end.
      {"nop\nmov eax, 1\njmp 0x100\njmp 0xd\n",
       {"warning: line 3: branch target 0x100 lies outside the code: the bytes reach it only "
        "where the code starts at 0x0 (give --address where it will stand; where that is known "
        "only at run time, as for 置入代码, write 'mov eax, 0x100' and 'jmp eax')"}},
      {"mov eax, 1\njmp 2\njne 4\n",
       {"warning: line 2: branch target 0x2 is inside the instruction at line 1" + inside,
        "warning: line 3: branch target 0x4 is inside the instruction at line 1" + inside}},
      {"top: nop\nmov eax, 1\njmp top\njmp 2\n",
       {"warning: line 4: branch target 0x2 is inside the instruction at line 2" + inside}},
  };
  for (const WarningRow& row : rows) {
    SCOPED_TRACE(row.source);
    const assembler::AssemblyResult result = assembler::Assemble(row.source);
    ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
    EXPECT_EQ(Messages(result), row.warnings);
  }
  // Code that runs across 2^32: the number past it names the instruction
  // that runs over it.
  const assembler::AssemblyResult wrapped = assembler::Assemble("mov eax, 1\njmp 1\n", 0xfffffffe);
  ASSERT_FALSE(wrapped.error) << assembler::EnglishMessage(*wrapped.error);
  EXPECT_EQ(Messages(wrapped),
            std::vector<std::string>{
                "warning: line 2: branch target 0x1 is inside the instruction at line 1" + inside});
  assembler::AssemblyWarning warning;
  warning.line = 3;
  warning.target = 6;
  warning.targetLine = 2;
  EXPECT_EQ(assembler::ChineseMessage(warning),
            "警告：第 3 行：跳转目标 0x6 位于第 2 行的指令内部；它之前的代码长度可能已改变"
            "（请给出原字节集，或使用标号）");
}

// 63 forward jumps, each just short enough while the next one is short: the
// last one must be near, and so, one by one, must all the others.
TEST(Layout, ChainOfJumpsThatEachNeedTheNextOnesSize) {
  // Behind each jump but the last come 123 nops and the next jump, then its label. With a short
  // next jump that is 123 + 2 = 125 bytes, within the 127 allowed; with a near one it is 128, one
  // too many.
  constexpr int kJumps = 63;
  std::string source;
  std::string padding;
  for (int i = 0; i < 123; ++i) {
    padding += "nop\n";
  }
  for (int k = 0; k < kJumps; ++k) {
    source += "jmp L";
    source += std::to_string(k);
    source += '\n';
    if (k > 0) {
      source += 'L';
      source += std::to_string(k - 1);
      source += ":\n";
    }
    source += padding;
  }
  // Seven more nops put the last label 130 bytes away, which forces jump 62 to be near and starts
  // the chain back to jump 0. L62 is kJumps - 1 written out, so the two must change together.
  source += "nop\nnop\nnop\nnop\nnop\nnop\nnop\nL62: ret\n";
  const assembler::AssemblyResult result = assembler::Assemble(source);
  ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
  // With all jumps near, this is 63 * 128 bytes, then the seven nops and the ret.
  ASSERT_EQ(result.bytes.size(), kJumps * (5 + 123) + 7 + 1u);
  // The jumps start 128 bytes apart. 0xe9 is the near jmp; a short one would be 0xeb.
  for (int k = 0; k < kJumps; ++k) {
    EXPECT_EQ(result.bytes[static_cast<std::size_t>(k) * (5 + 123)], 0xe9) << "jump " << k;
  }
}

TEST(Lines, CrLfAndCrAloneAllEndALine) {
  // The empty line between two CRs adds no bytes: jnz ends at 3 and goes back 3 to top, hence 253.
  const std::vector<AssemblyRow> rows = {
      {"push  ebp\rmov  ebp, esp\rret", 0, {85, 137, 229, 195}},
      {"push  ebp\r\nmov  ebp, esp\nret\r", 0, {85, 137, 229, 195}},
      {"top: dec ecx\r\rjnz top\r", 0, {73, 117, 253}},
  };
  ExpectRows(rows, ListsBack::No);
  const assembler::AssemblyResult result = assembler::Assemble("nop\rnop\r\nmvo eax, 1\r");
  ASSERT_TRUE(result.error);
  EXPECT_EQ(assembler::EnglishMessage(*result.error),
            "line 3, column 1: unknown instruction 'mvo'\nmvo eax, 1");
}

TEST(Labels, AnyNumberInFrontOfOneStatement) {
  std::string labels;
  for (int i = 0; i < 40; ++i) {
    labels += 'l';
    labels += std::to_string(i);
    labels += ": ";
  }
  // All 40 labels mean address 0, so the first, a middle and the last one are reached from jumps
  // ending at 2, 4 and 6 with displacements -2, -4 and -6.
  const std::vector<AssemblyRow> rows = {
      {labels + "jmp l39\njmp l0\njmp l17", 0, {235, 254, 235, 252, 235, 250}},
      {"a: b: c: d: e: f: nop\njmp f", 0, {144, 235, 253}},
  };
  ExpectRows(rows, ListsBack::No);
}

TEST(Labels, WrapAt32BitsAsNumericTargetsDo) {
  // Two nops fill 0xFFFFFFFE and 0xFFFFFFFF, so the label is at 2^32, which wraps to 0. The mov
  // therefore holds 0 and the jmp, ending 7 bytes after the label, goes back 7 (249). The second
  // row writes 0 as a number and must give the same bytes.
  const std::vector<AssemblyRow> rows = {
      {"nop\nnop\nl: mov eax, l\njmp l", 0xFFFFFFFE, {144, 144, 184, 0, 0, 0, 0, 235, 249}},
      {"nop\nnop\nmov eax, 0\njmp 0", 0xFFFFFFFE, {144, 144, 184, 0, 0, 0, 0, 235, 249}},
  };
  ExpectRows(rows, ListsBack::No);
}

} // namespace
} // namespace bytesetasm::testing
