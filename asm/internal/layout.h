// The layout of a text's lines, which the stages after parsing share: what
// each line is (nothing, bytes of its own, an original instruction's bytes,
// a relative branch, an instruction naming labels), its size and address,
// the labels, and the first error.
//
// Lines that keep their original bytes and lines whose bytes do not depend
// on addresses get their bytes once, when read (layout_items.h). Relative
// branches and instructions naming labels are placed by relaxation
// (relaxation.h) and get their bytes at their final addresses (emission.h).
#pragma once

#include "asm/assembly_error.h"
#include "asm/assembly_warning.h"
#include "asm/internal/byte_string.h"
#include "asm/internal/check_against.h"
#include "asm/internal/line_failure.h"
#include "asm/internal/original_code.h"
#include "asm/internal/statements.h"
#include "asm/internal/string_hash.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bytesetasm::assembler {

inline constexpr std::uint32_t kNoLine = UINT32_MAX;

enum class LineKind : std::uint8_t { Empty, Pool, Original, Branch, LabelUser };

struct LineItem {
  LineKind kind = LineKind::Empty;
  std::uint32_t size = 0;
  // Pool: offset into the pool; Original: the original instruction; Branch,
  // LabelUser: index into their lists.
  std::uint32_t at = 0;
  // Pool: the bytes are an instruction encoded for the line (not data),
  // which may have other lengths (encoding_lengths.h).
  bool instruction = false;
};

// How a branch is encoded: the original bytes with a new displacement, or
// the encoder's 8-bit or near form. A branch's form only ever advances while
// the layout settles (a kept branch may be put back to its original form
// once it settled, relaxation.h).
enum class Form : std::uint8_t { Original, Short, Near };

struct Branch {
  std::uint32_t line = 0;
  std::string_view label;             // a label target, resolved into targetLine
  std::uint32_t targetLine = kNoLine; // kNoLine: `target` is the address itself
  std::int64_t target = 0;            // added to targetLine's address when there is one
  bool numeric = false;               // the target is a written number
  std::uint64_t written = 0;          // that number
  std::uint32_t numberOffset = 0;     // where it stands in the line
  TargetKind bound = TargetKind::Absolute;
  bool boundMoved = false;
  bool boundGuessed = false;          // Rewritten: one of several new lines took its place
  std::uint32_t boundInstruction = 0; // the original instruction it was bound to
  std::uint32_t original = kNoLine;   // of a kept line
  std::uint8_t displacementSize = 0;  // in the original bytes; 0 when not found
  Form form = Form::Short;
  std::uint8_t restored = 0; // times a kept branch was put back to its original form
  std::uint8_t size = 0;
  // Sizes of the short and near forms of a branch to a written address that
  // may take either (no original, neither "short" nor "near" written, not
  // loop or jecxz); 0 for the others.
  std::uint8_t shortSize = 0;
  std::uint8_t nearSize = 0;
  // The bytes last made, valid while the address and target are these.
  ByteString bytes;
  bool haveBytes = false;
  std::uint64_t bytesAddress = 0;
  std::uint64_t bytesTarget = 0;
};

// A branch to a written number that is not bound to a line lists as
// written; one to a label or a line, whose number the layout chooses, only
// as the same instruction.
inline CheckAgainst CheckAgainstOf(const Branch& branch) {
  return branch.numeric && branch.targetLine == kNoLine ? CheckAgainst::Text
                                                        : CheckAgainst::Instruction;
}

// A numeric target and the lines it starts in the likeliest choices of
// lengths without the original (length_choice.h): where that is not the
// line the lengths chosen put there, or there are two, the text does not
// decide which line it names.
struct UndecidedTarget {
  std::uint64_t address = 0;
  std::uint32_t oneLine = 0;
  std::uint32_t otherLine = UINT32_MAX; // none
};

// An instruction naming labels: its bytes depend on their addresses.
struct LabelUser {
  std::uint32_t line = 0;
  ByteString bytes;
};

struct Layout {
  // `original` may be null; both must outlive the layout.
  Layout(Statements& lines, std::uint64_t address, const OriginalCode* originalCode);

  Statements& statements;
  const std::uint64_t start;
  const OriginalCode* const original;
  std::vector<LineItem> items;          // by line
  std::vector<std::uint64_t> addresses; // of each line, and the end
  // Lines laid out: all of them, or those before the first line that fails
  // to read (the lines after it still define labels, but take no place).
  std::size_t count;
  std::optional<AssemblyError> readError; // of that line
  // The number of a branch in that line that lies inside an original
  // instruction no original branch goes into, when that is the error.
  std::optional<std::uint64_t> unreachedTarget;
  std::optional<AssemblyError> error;  // the first one past reading
  std::uint32_t changedLine = kNoLine; // the first line whose size changed in this pass
  std::vector<std::uint8_t> pool;      // the bytes of lines of their own
  std::vector<Branch> branches;
  std::vector<LabelUser> labelUsers;
  std::unordered_map<std::string_view, std::uint32_t, NameHash, std::equal_to<>> labels;
  std::vector<AssemblyWarning> warnings;  // found while reading
  std::vector<UndecidedTarget> undecided; // by address, set when lengths are chosen

  // Sets `error` at `failure` in line `line`; false.
  bool Fail(std::size_t line, const LineFailure& failure);

  void Changed(std::size_t line) {
    changedLine = std::min(changedLine, static_cast<std::uint32_t>(line));
  }
  void SetSize(std::size_t line, std::size_t size);
  void SetSize(Branch& branch, std::size_t size);

  void ComputeAddresses();
  // The line of bytes an address (a 32-bit number: past 2^32 the addresses
  // laid out go on) falls in, and how far into it; none outside the lines
  // laid out.
  struct Place {
    std::size_t line = 0;
    std::uint64_t offset = 0;
  };
  std::optional<Place> PlaceOf(std::uint64_t address) const;
  // How far into line `line` a branch may go as to the start of an
  // instruction: just past its lock prefix, as code that skips the lock when
  // it runs single-threaded branches there (je over a lock); 0 for none.
  std::size_t LockSkip(std::size_t line) const;
  // A branch to `place` reaches an instruction: its start, or past its lock
  // prefix.
  bool AtInstruction(const Place& place) const {
    return place.offset == 0 || place.offset == LockSkip(place.line);
  }
  // The target `address` the lengths chosen leave undecided, or null.
  const UndecidedTarget* UndecidedAt(std::uint64_t address) const;
  std::uint64_t LabelAddress(std::uint32_t line) const;
  std::uint64_t TargetOf(const Branch& branch) const;
  std::span<const std::uint8_t> BytesOfLine(std::size_t line) const;
};

} // namespace bytesetasm::assembler
