// A listing assembled without the bytes it was listed from: its numeric
// branch targets say where its instructions start, so the lines whose text
// several lengths print (padding, nop forms, prefixes the listing does not
// show, short and near branches) take the lengths that put every target on
// the line it named, and a line where the text cannot decide is warned.
// Also the kept branches of a listing assembled with its original: their
// length and their displacement read both ways.
#include "core/byte_set_format.h"
#include "tests/asm/listing_check.h"
#include "tests/asm/round_trip_check.h"
#include "tests/support/elf32_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bytesetasm::testing {
namespace {

// Where nothing decides, the shortest forms are written.
TEST(NoOriginal, ShortestWhereNoTargetDecides) {
  const std::vector<AssemblyRow> rows = {
      {"lea  esi, [esi]\nnop  \njmp  0x100\nret  ", 0x100, {0x8d, 0x36, 0x90, 0xeb, 0xfb, 0xc3}},
      {"jmp  0x40\nret  ", 0, {0xeb, 0x3e, 0xc3}},
  };
  ExpectRows(rows, ListsBack::No);
}

// ---- real code: slices of the 32-bit libraries, listed and assembled back

struct Tally {
  std::size_t slices = 0;
  std::size_t branches = 0;  // to an instruction of the slice
  std::size_t elsewhere = 0; // reaching another instruction, unwarned
  std::size_t warned = 0;
  std::size_t errors = 0;
};

// The slice listed[from, to) assembled at its address without the original;
// each branch to an instruction of the slice, or into one, must reach that
// instruction's new address at the same offset, unless its line is warned.
// `strict`: each such branch is a failure; else they are counted.
void CheckSlice(const std::vector<ListedInstruction>& listed, std::size_t from, std::size_t to,
                Tally& tally, bool strict) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) {
    text += listed[i].text + "\n";
  }
  const std::uint64_t address = listed[from].address;
  const std::uint64_t end = listed[to - 1].address + listed[to - 1].bytes.size();
  assembler::AssemblyOptions options;
  options.address = address;
  options.placed = true;
  const assembler::AssemblyResult result = assembler::Assemble(text, options);
  ++tally.slices;
  if (result.error) {
    ++tally.errors;
    ADD_FAILURE() << "slice at 0x" << std::hex << address << ": "
                  << assembler::EnglishMessage(*result.error) << "\n"
                  << listed[from + static_cast<std::size_t>(result.error->line) - 1].text;
    return;
  }
  const std::vector<ListedInstruction> back = Listed(result.bytes, address);
  ASSERT_EQ(back.size(), to - from) << "the code lists as other lines";
  std::set<int> warned;
  for (const assembler::AssemblyWarning& warning : result.warnings) {
    warned.insert(warning.line);
  }
  std::map<std::uint64_t, std::size_t> lineAt; // original address -> line in the slice
  for (std::size_t k = 0; k < back.size(); ++k) {
    lineAt[listed[from + k].address] = k;
  }
  for (std::size_t k = 0; k < back.size(); ++k) {
    const ListedInstruction& was = listed[from + k];
    ASSERT_EQ(back[k].text, was.text) << "line " << k + 1;
    if (!was.relativeBranch || was.target < address || was.target >= end) {
      continue;
    }
    ++tally.branches;
    const auto at = std::prev(lineAt.upper_bound(was.target));
    const std::uint64_t expected = back[at->second].address + (was.target - at->first);
    const bool isWarned = warned.contains(static_cast<int>(k) + 1);
    tally.warned += isWarned ? 1 : 0;
    if (back[k].target != expected && !isWarned) {
      if (tally.elsewhere++ < 10 && strict) {
        ADD_FAILURE() << "line " << k + 1 << " of the slice at 0x" << std::hex << address << ": "
                      << was.text << " reaches 0x" << back[k].target << ", not 0x" << expected;
      }
    }
  }
}

struct CodeRow {
  std::string what;
  std::vector<std::uint8_t> bytes;
  std::uint64_t address;
  bool exact;                   // the same bytes come back; else other lengths that reach alike
  std::vector<int> warnedLines; // the lines warned about, in order
};

// Listed, then assembled back without the original.
TEST(NoOriginal, ListingOfCompiledCodeKeepsItsTargets) {
  // xor eax, eax; jne 0x6f; je 0x76; wide moves; padding (lea esi, [esi];
  // nop) up to the jne's target; inc ecx; a near jmp 0, which a short one
  // would reach with 14 bytes to spare; nop; at 0x76 mov edi, [edx + 0xc];
  // xor eax, eax; ret. Short, the jmp puts the je's target on the xor.
  std::vector<std::uint8_t> nearOverPadding = {0x31, 0xc0, 0x75, 0x6b, 0x74, 0x70};
  for (int i = 0; i < 16; ++i) {
    nearOverPadding.insert(nearOverPadding.end(), {0x8b, 0x80, 0x78, 0x56, 0x34, 0x12});
  }
  nearOverPadding.insert(nearOverPadding.end(),
                         {0x89, 0xd8, 0x89, 0xd8, 0x8d, 0x74, 0x26, 0x00, 0x90, 0x41, 0xe9,
                          0x8b, 0xff, 0xff, 0xff, 0x90, 0x8b, 0x7a, 0x0c, 0x31, 0xc0, 0xc3});
  // libc's sigstack (Debian 12, i386), its calls to __stack_chk_fail and the
  // like outside it.
  const std::vector<std::uint8_t> sigstack = {
      83,  131, 236, 40,  101, 139, 21,  20,  0,   0,   0,   137, 84,  36,  28,  49,  210, 139,
      92,  36,  52,  139, 68,  36,  48,  133, 219, 116, 99,  141, 76,  36,  16,  133, 192, 116,
      29,  139, 16,  139, 64,  4,   133, 192, 137, 84,  36,  4,   15,  149, 192, 137, 84,  36,
      12,  15,  182, 192, 137, 68,  36,  8,   141, 68,  36,  4,   131, 236, 8,   81,  80,  232,
      116, 0,   0,   0,   131, 196, 16,  133, 192, 117, 20,  133, 219, 116, 16,  139, 84,  36,
      16,  137, 19,  139, 84,  36,  20,  131, 226, 1,   137, 83,  4,   139, 84,  36,  28,  101,
      43,  21,  20,  0,   0,   0,   117, 56,  131, 196, 40,  91,  195, 141, 180, 38,  0,   0,
      0,   0,   49,  201, 133, 192, 117, 159, 139, 68,  36,  28,  101, 43,  5,   20,  0,   0,
      0,   117, 25,  199, 68,  36,  52,  0,   0,   0,   0,   199, 68,  36,  48,  0,   0,   0,
      0,   131, 196, 40,  91,  233, 20,  0,   0,   0,   232, 63,  155, 15,  0};
  // libc's __stpcpy_small (Debian 12, i386): a ja past the jump table's
  // cases, and a case after padding that no number names.
  const std::vector<std::uint8_t> stpcpySmall = {
      232, 168, 246, 12,  0,   5,   255, 209, 23,  0,   86,  83,  139, 76,  36,  32,  139, 84,
      36,  12,  139, 116, 36,  16,  139, 92,  36,  20,  131, 249, 8,   119, 42,  3,   132, 136,
      124, 62,  249, 255, 255, 224, 141, 182, 0,   0,   0,   0,   139, 68,  36,  24,  137, 2,
      139, 68,  36,  28,  137, 66,  4,   141, 66,  7,   91,  94,  195, 141, 116, 38,  0,   144,
      198, 2,   0,   137, 208, 91,  94,  195, 102, 137, 50,  141, 66,  1,   91,  94,  195, 141,
      180, 38,  0,   0,   0,   0,   102, 137, 50,  141, 66,  2,   198, 66,  2,   0,   91,  94,
      195, 141, 118, 0,   139, 68,  36,  24,  137, 2,   141, 66,  3,   91,  94,  195, 141, 116,
      38,  0,   139, 68,  36,  24,  198, 66,  4,   0,   137, 2,   141, 66,  4,   91,  94,  195,
      139, 68,  36,  24,  102, 137, 90,  4,   137, 2,   141, 66,  5,   91,  94,  195, 139, 68,
      36,  24,  102, 137, 90,  4,   198, 66,  6,   0,   137, 2,   141, 66,  6,   91,  94,  195};
  // libgcc's unwinder (Debian 12, i386) where it unwinds the shadow stack:
  // Capstone 4 lists incsspd (F3 0F AE E9) as two bytes of data, a scasb and
  // a jmp that is not there, and the real target of a jmp before falls
  // inside the next line it lists; it lists F3 0F AE E8 (incsspd eax) as
  // lfence.
  const std::vector<std::uint8_t> shadowStackUnwind = {
      131, 196, 16,  133, 219, 116, 33,  139, 133, 40,  255, 255, 255, 185, 255, 0,   0,   0,   235,
      9,   243, 15,  174, 233, 45,  255, 0,   0,   0,   61,  255, 0,   0,   0,   119, 240, 243, 15,
      174, 232, 137, 209, 137, 116, 21,  4,   139, 69,  236, 141, 76,  13,  4,   139, 85,  240, 139,
      93,  244, 139, 117, 248, 139, 125, 252, 139, 109, 0,   137, 204, 89,  255, 225};
  // libc's strrchr (Debian 12, i386, written in assembly): after a jmp,
  // three zero bytes of alignment, which the listing decodes as add byte ptr
  // [eax], al and the like, out of step with the code after them; branches
  // go to instructions inside the lines listed there.
  const std::vector<std::uint8_t> strrchr = {
      87,  86,  49,  192, 139, 116, 36,  12,  139, 76,  36,  16,  136, 205, 137, 202, 193, 225, 16,
      102, 137, 209, 247, 198, 3,   0,   0,   0,   15,  132, 129, 0,   0,   0,   138, 22,  56,  209,
      117, 2,   137, 240, 8,   210, 15,  132, 132, 1,   0,   0,   70,  247, 198, 3,   0,   0,   0,
      116, 104, 138, 22,  56,  209, 117, 2,   137, 240, 8,   210, 15,  132, 107, 1,   0,   0,   70,
      247, 198, 3,   0,   0,   0,   116, 79,  138, 22,  56,  209, 117, 2,   137, 240, 8,   210, 15,
      132, 82,  1,   0,   0,   70,  235, 60,  0,   0,   0,   131, 238, 4,   131, 238, 4,   131, 238,
      4,   247, 194, 0,   0,   0,   255, 117, 14,  141, 70,  15,  235, 32,  131, 238, 4,   131, 238,
      4,   131, 238, 4,   247, 194, 0,   0,   255, 0,   117, 5,   141, 70,  14,  235, 10,  141, 70,
      12,  132, 246, 117, 3,   141, 70,  13,  131, 198, 16,  139, 22,  191, 255, 254, 254, 254, 1,
      215, 15,  131, 218, 0,   0,   0,   49,  215, 129, 207, 255, 254, 254, 254, 71,  15,  133, 203,
      0,   0,   0,   49,  202, 191, 255, 254, 254, 254, 1,   215, 115, 158, 49,  215, 129, 207, 255,
      254, 254, 254, 71,  117, 169, 139, 86,  4,   191, 255, 254, 254, 254, 1,   215, 15,  131, 162,
      0,   0,   0,   49,  215, 129, 207, 255, 254, 254, 254, 71,  15,  133, 147, 0,   0,   0,   49,
      202, 191, 255, 254, 254, 254, 1,   215, 15,  131, 104, 255, 255, 255, 49,  215, 129, 207, 255,
      254, 254, 254, 71,  15,  133, 111, 255, 255, 255, 139, 86,  8,   191, 255, 254, 254, 254, 1,
      215, 115, 102, 49,  215, 129, 207, 255, 254, 254, 254, 71,  117, 91,  49,  202, 191, 255, 254,
      254, 254, 1,   215, 15,  131, 54,  255, 255, 255, 49,  215, 129, 207, 255, 254, 254, 254, 71,
      15,  133, 61,  255, 255, 255, 139, 86,  12,  191, 255, 254, 254, 254, 1,   215, 115, 46,  49,
      215, 129, 207, 255, 254, 254, 254, 71,  117, 35,  49,  202, 191, 255, 254, 254, 254, 1,   215,
      15,  131, 4,   255, 255, 255, 49,  215, 129, 207, 255, 254, 254, 254, 71,  15,  132, 34,  255,
      255, 255, 233, 6,   255, 255, 255, 131, 198, 4,   131, 198, 4,   131, 198, 4,   56,  202, 117,
      2,   137, 240, 132, 210, 116, 32,  56,  206, 117, 3,   141, 70,  1,   132, 246, 116, 21,  193,
      234, 16,  56,  202, 117, 3,   141, 70,  2,   132, 210, 116, 7,   56,  206, 117, 3,   141, 70,
      3,   94,  95,  195, 102, 144, 102, 144, 102, 144, 144};
  // libc's __libc_allocate_rtsig (Debian 12, i386): edx holds the GOT
  // (call the thunk; add edx, 0x1e31af), and the linker left the offsets off
  // it in 32 bits.
  const std::vector<std::uint8_t> allocateRtsig = {
      232, 84,  86,  19,  0,   129, 194, 175, 49, 30,  0,   139, 130, 116, 0,   0,  0,   131, 248,
      255, 116, 39,  139, 138, 112, 0,   0,   0,  57,  200, 127, 24,  131, 124, 36, 4,   0,   116,
      25,  141, 72,  1,   137, 138, 116, 0,   0,  0,   195, 141, 180, 38,  0,   0,  0,   0,   184,
      255, 255, 255, 255, 195, 102, 144, 141, 65, 255, 137, 130, 112, 0,   0,   0,  137, 200, 195};
  // libgcc's _Unwind_RaiseException from 0x1d040 (Debian 12, i386): a
  // ja among the lines Capstone 4 lists out of step after incsspd's bytes,
  // and a rep ret and nops before that the targets do not decide.
  const std::vector<std::uint8_t> raiseExceptionTail = {
      15,  133, 121, 99,  254, 255, 139, 0,   137, 133, 244, 254, 255, 255, 139, 149, 36,  254,
      255, 255, 137, 240, 232, 85,  232, 255, 255, 131, 248, 5,   15,  133, 92,  255, 255, 255,
      139, 93,  244, 139, 117, 248, 139, 125, 252, 201, 195, 144, 139, 93,  244, 139, 117, 248,
      184, 3,   0,   0,   0,   139, 125, 252, 201, 195, 139, 189, 28,  254, 255, 255, 139, 69,
      8,   131, 236, 12,  199, 64,  12,  0,   0,   0,   0,   87,  232, 167, 96,  254, 255, 139,
      141, 8,   255, 255, 255, 139, 93,  8,   137, 189, 28,  254, 255, 255, 139, 181, 24,  254,
      255, 255, 139, 149, 28,  254, 255, 255, 131, 196, 16,  193, 233, 31,  41,  200, 137, 67,
      16,  187, 32,  0,   0,   0,   139, 69,  8,   137, 217, 243, 165, 137, 203, 139, 141, 36,
      254, 255, 255, 232, 136, 249, 255, 255, 131, 248, 7,   15,  133, 131, 255, 255, 255, 139,
      149, 28,  254, 255, 255, 139, 133, 24,  254, 255, 255, 232, 222, 217, 255, 255, 139, 181,
      244, 254, 255, 255, 137, 194, 80,  80,  86,  255, 181, 240, 254, 255, 255, 232, 56,  254,
      255, 255, 243, 15,  30,  203, 131, 196, 16,  133, 219, 116, 33,  139, 133, 40,  255, 255,
      255, 185, 255, 0,   0,   0,   235, 9,   243, 15,  174, 233, 45,  255, 0,   0,   0,   61,
      255, 0,   0,   0,   119, 240, 243, 15,  174, 232, 137, 209, 137, 116, 21,  4,   139, 69,
      236, 141, 76,  13,  4,   139, 85,  240, 139, 93,  244, 139, 117, 248, 139, 125, 252, 139,
      109, 0,   137, 204, 89,  255, 225, 141, 180, 38,  0,   0,   0,   0,   141, 116, 38,  0};
  // libc's hand-written multi-precision subtraction (Debian 12, i386): it
  // jumps through eax into an unrolled loop of 2- and 3-byte lines, the
  // address computed with add eax, 0xd in 32 bits (05 0D 00 00 00).
  const std::vector<std::uint8_t> mpnSubtract = {
      87,  86,  139, 124, 36,  12,  139, 116, 36,  16,  139, 84,  36,  20,  139, 76, 36,  24,
      137, 200, 193, 233, 3,   247, 216, 131, 224, 7,   116, 34,  65,  193, 224, 2,  41,  199,
      41,  198, 41,  194, 193, 232, 2,   232, 0,   0,   0,   0,   141, 4,   192, 3,  4,   36,
      5,   13,  0,   0,   0,   131, 196, 4,   255, 224, 139, 6,   27,  2,   137, 7,  139, 70,
      4,   27,  66,  4,   137, 71,  4,   139, 70,  8,   27,  66,  8,   137, 71,  8,  139, 70,
      12,  27,  66,  12,  137, 71,  12,  139, 70,  16,  27,  66,  16,  137, 71,  16, 139, 70,
      20,  27,  66,  20,  137, 71,  20,  139, 70,  24,  27,  66,  24,  137, 71,  24, 139, 70,
      28,  27,  66,  28,  137, 71,  28,  141, 127, 32,  141, 118, 32,  141, 82,  32, 73,  117,
      175, 25,  192, 247, 216, 94,  95,  195, 102, 144, 102, 144};
  const std::vector<CodeRow> rows = {
      {"7-byte padding over which a jmp goes",
       {235, 7, 141, 180, 38, 0, 0, 0, 0, 64, 64, 64, 64, 64, 195},
       0,
       true,
       {}},
      {"rep ret, listed as ret, before a jmp's target",
       {235, 2, 243, 195, 85, 137, 229, 195},
       0,
       true,
       {}},
      {"a near jmp that would reach short, over a line to a loop",
       {0xe9, 3, 0, 0, 0, 0x83, 0xc0, 1, 0xb8, 0x78, 0x56, 0x34, 0x12, 0x75, 0xf9, 0xc3},
       0x1000,
       true,
       {}},
      {"a near je that would reach short, over a line to a loop",
       {0x0f, 0x84, 3, 0, 0, 0, 0x83, 0xc0, 1, 0xb8, 0x78, 0x56, 0x34, 0x12, 0x75, 0xf9, 0xc3},
       0,
       true,
       {}},
      {"a jmp into an instruction: no length puts it on a line",
       {235, 1, 184, 195, 0, 0, 0},
       0,
       true,
       {1}},
      {"nop forms of 6 and 8 bytes in front of a loop at 16",
       {0x31, 0xc0, 0x66, 0x0f, 0x1f, 0x44, 0,    0,    0x0f, 0x1f, 0x84, 0,   0,
        0,    0,    0,    0x83, 0xc0, 1,    0x83, 0xf8, 0x64, 0x75, 0xf8, 0xc3},
       0x8048000,
       false,
       {}},
      {"a long displacement, or a near jmp, where a target needs one",
       {0xeb, 0x06, 0x8b, 0x80, 4, 0, 0, 0, 0xb8, 0x78, 0x56, 0x34, 0x12, 0x75, 0xf9, 0xc3},
       0x1000,
       false,
       {}},
      {"a je just past a lock prefix, as code run single-threaded skips the lock: no line "
       "start is missed, untold",
       {0x74, 0x01, 0xf0, 0xff, 0x00, 0x90, 0xc3},
       0,
       true,
       {}},
      {"a target past the end unless a GOT displacement is 32 bits: told",
       {0x77, 0x06, 0x8b, 0x81, 0xa0, 0xff, 0xff, 0xff, 0xc3},
       0x1000,
       false,
       {1}},
      {"nops between a jmp and its target, of which 66 90 could be the first: told",
       {0xeb, 0x02, 0x90, 0x90, 0x90, 0xc3},
       0,
       true,
       {1}},
      {"a ret and a nop before a target at 16, where rep ret and 66 90 would put the "
       "targets on lines too: the padding ends at the target, untold",
       {0x75, 0x0e, 0xeb, 0x0e, 0xb8, 1,    0,    0,    0,    0xb9, 2,
        0,    0,    0,    0xc3, 0x90, 0xdd, 0xd8, 0xd9, 0xe8, 0xc3},
       0x10,
       true,
       {}},
      {"a 32-bit displacement off ebp holding the GOT, or the 8-bit one that puts the "
       "target on another line: told",
       {0x81, 0xc5, 0, 0x10, 0, 0, 0x8b, 0x85, 0xdc, 0xff, 0xff, 0xff, 0x40, 0x40, 0x40, 0x49, 0x75,
        0xfd, 0xc3},
       0x1000,
       false,
       {7}},
      {"once ebp is a frame pointer again, its displacements are short: untold",
       {0x81, 0xc5, 0, 0x10, 0, 0, 0x89, 0xe5, 0x8b, 0x45, 0xdc, 0x40, 0x40, 0x40, 0x49, 0x75, 0xfd,
        0xc3},
       0x1000,
       true,
       {}},
      {"a 32-bit GOT displacement, or longer padding after it: the target starts the same "
       "line either way, untold",
       {0x8b, 0x80, 0xa0, 0xff, 0xff, 0xff, 0x74, 0x05, 0xc3, 0x8d, 0x74, 0x26, 0x00, 0x40, 0xc3},
       0,
       false,
       {}},
      {"a near jmp over padding that a short one would reach by a few bytes (the assembler "
       "grew it while the padding was longer), or the short one that puts a target on "
       "another line: told",
       nearOverPadding,
       0,
       false,
       {3}},
      {"libc's sigstack: a short jmp to another function, which the assembler leaves near, "
       "puts the targets of two jne past the end of the code, where the near one puts the "
       "call after it: told (and a target other padding lengths put on another line)",
       sigstack,
       0x398c0,
       false,
       {9, 38, 48}},
      {"a notrack jmp through a table (3E FF E0, listed as jmp eax) before a ja's target: "
       "exact",
       {0x77, 0x03, 0x3e, 0xff, 0xe0, 0x31, 0xc0, 0xc3},
       0,
       true,
       {}},
      {"libgcc's shadow stack unwinding, misread after data: a target inside a line listed "
       "right after it says nothing of the lengths before, so lfence keeps its 4 bytes for the "
       "je and ja after it; the jmp into the misread line is told",
       shadowStackUnwind,
       0x1d10c,
       true,
       {6}},
      {"libc's strrchr: zero alignment after a jmp puts the listing out of step, and targets "
       "inside the lines listed there say nothing of the lengths before: the branches into them "
       "are told, the others reach their lines (only the nops at the end come back shorter)",
       strrchr,
       0xb61b0,
       false,
       {71, 87, 103, 119}},
      {"libc's __libc_allocate_rtsig: 32-bit displacements off the register that holds the "
       "GOT are as likely as 8-bit ones, so the targets decide their lengths: untold (the "
       "last, after every target, comes back short)",
       allocateRtsig,
       0x39e40,
       false,
       {}},
      {"libc's __stpcpy_small: padding before a case of a jump table, which no number names, "
       "ends at a multiple of 8 as likely as where the ja's target is the line after it: told",
       stpcpySmall,
       0x9fdf0,
       false,
       {10}},
      {"libgcc's _Unwind_RaiseException: the target of a ja among lines misread after data "
       "does not count, but other lengths before (ret or rep ret, nop or 66 90) put it on "
       "another line: told",
       raiseExceptionTail,
       0x1d040,
       false,
       {61, 64, 70}},
      {"libc's multi-precision subtraction: add eax, 0xd before the jmp eax may be 5 bytes as "
       "well as 3, and the unrolled 2-byte lines start a line either way, so the je and jne "
       "to the loop's first line are told",
       mpnSubtract,
       0x4e1b0,
       false,
       {11, 52}},
  };
  for (const CodeRow& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string listing = ListingOf(row.bytes, row.address);
    assembler::AssemblyOptions options;
    options.address = row.address;
    options.placed = true;
    const assembler::AssemblyResult result = assembler::Assemble(listing, options);
    ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
    if (row.exact) {
      EXPECT_EQ(FormatByteSet(result.bytes), FormatByteSet(row.bytes));
    }
    Tally tally;
    const std::vector<ListedInstruction> listed = Listed(row.bytes, row.address);
    CheckSlice(listed, 0, listed.size(), tally, true);
    EXPECT_EQ(tally.elsewhere, 0u);
    std::vector<int> warned;
    for (const assembler::AssemblyWarning& warning : result.warnings) {
      warned.push_back(warning.line);
    }
    EXPECT_EQ(warned, row.warnedLines);
  }
}

std::optional<std::vector<ListedInstruction>> ListedMebibyte(const std::string& library) {
  const std::string path = FindLib32(library);
  std::optional<CodeSection> text = path.empty() ? std::nullopt : ReadElf32Section(path, ".text");
  if (!text) {
    return std::nullopt;
  }
  text->bytes.resize(std::min<std::size_t>(text->bytes.size(), 1u << 20));
  return Listed(text->bytes, text->address);
}

void Report(const std::string& what, const Tally& tally) {
  std::printf("%s: %zu slices, %zu branches in them, %zu reach another instruction unwarned, %zu "
              "warned, %zu errors\n",
              what.c_str(), tally.slices, tally.branches, tally.elsewhere, tally.warned,
              tally.errors);
  // Where the targets leave several lengths that put them all on line
  // starts, as likely by the rules of the choice, the branch is told; where
  // the original's lengths were less likely by those rules, the one chosen
  // reaches another line unwarned. That stays rare (in these slices 0 to
  // 0.4 % of the branches; without the choice about 30 %), and the branches
  // told a few in a hundred (2 to 6 %).
  EXPECT_LE(tally.elsewhere * 100, tally.branches);
  EXPECT_LE(tally.warned * 16, tally.branches);
  EXPECT_EQ(tally.errors, 0u);
}

TEST(NoOriginal, SlicesOfRealCodeKeepTheirBranchTargets) {
  for (const std::string library : {"libc.so.6", "libstdc++.so.6", "libgcc_s.so.1"}) {
    SCOPED_TRACE(library);
    const auto listed = ListedMebibyte(library);
    if (!listed) {
      GTEST_SKIP() << library << " (32-bit) is not installed";
    }
    // Slices of 200 to 2,000 lines from all over the code, the short ones
    // cutting through routines.
    Tally tally;
    const std::size_t count = listed->size();
    for (std::size_t k = 0; k < 60; ++k) {
      const std::size_t size = 200 + (k * 397) % 1800;
      const std::size_t from = (k * 7919 * 61) % (count - size);
      CheckSlice(*listed, from, from + size, tally, false);
    }
    Report(library, tally);
  }
}

TEST(NoOriginal, MebibyteOfLibcKeepsItsBranchTargets) {
  const auto listed = ListedMebibyte("libc.so.6");
  if (!listed) {
    GTEST_SKIP() << "libc.so.6 (32-bit) is not installed";
  }
  Tally tally;
  CheckSlice(*listed, 0, listed->size(), tally, false);
  Report("1 MiB of libc", tally);
}

// ---- with the original: a kept branch's length and displacement

TEST(KeptBranch, KeepsItsLengthAndReadsItsDisplacementSigned) {
  struct EditRow {
    std::string what;
    std::vector<std::uint8_t> original;
    std::string text;
    std::vector<std::uint8_t> expected;
  };
  const std::vector<EditRow> rows = {
      // A near jmp whose target stays in short range keeps its length.
      {"a near jmp over an inserted line",
       {0xe9, 0x01, 0, 0, 0, 0x40, 0xc3},
       "jmp  6\ninc  eax\ninc  eax\nret  \n",
       {0xe9, 0x02, 0, 0, 0, 0x40, 0x40, 0xc3}},
      // 67 E9 takes a 32-bit displacement, which Capstone 4 lists from its
      // low 16 bits: the form is kept all the same, the displacement
      // written anew for the target.
      {"an addr16 jmp back over an inserted line",
       {0x40, 0x67, 0xe9, 0xf9, 0xff, 0x8b, 0x45},
       "inc  eax\nnop\njmp  0\n",
       {0x40, 0x90, 0x67, 0xe9, 0xf8, 0xff, 0xff, 0xff}},
      {"a near je back over a deleted line",
       {0x40, 0x40, 0x0f, 0x84, 0xf8, 0xff, 0xff, 0xff},
       "inc  eax\nje  0\n",
       {0x40, 0x0f, 0x84, 0xf9, 0xff, 0xff, 0xff}},
      // Backward kept branches: their displacement is negative.
      {"a short jmp back with a line inserted after its target",
       {0x40, 0x48, 0xeb, 0xfc},
       "inc  eax\nnop  \ndec  eax\njmp  0\n",
       {0x40, 0x90, 0x48, 0xeb, 0xfb}},
      {"a near jmp back at 2^32 - 16 with a line inserted",
       {0x40, 0x48, 0xe9, 0xf9, 0xff, 0xff, 0xff},
       "inc  eax\nnop  \ndec  eax\njmp  0xfffffff0\n",
       {0x40, 0x90, 0x48, 0xe9, 0xf8, 0xff, 0xff, 0xff}},
  };
  for (const EditRow& row : rows) {
    SCOPED_TRACE(row.what);
    const std::uint64_t address = row.what.find("2^32") != std::string::npos ? 0xfffffff0 : 0;
    const assembler::AssemblyResult result = AssembleWithOriginal(row.text, row.original, address);
    ASSERT_FALSE(result.error) << assembler::EnglishMessage(*result.error);
    EXPECT_EQ(FormatByteSet(result.bytes), FormatByteSet(row.expected));
  }
}

} // namespace
} // namespace bytesetasm::testing
