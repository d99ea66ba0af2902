// How the text's numeric branch targets read when an original is given and
// the text is not known to be listed from it. A number is the original's
// address and binds to that instruction's line wherever it now stands. A
// listing edited from the original shows it: a kept branch keeps the
// original's number, which no longer matches the new addresses once lines
// before its target changed. The listing of other bytes (a patched function
// listed again) shows the opposite: read as addresses of the new code, where
// kept lines have the original's lengths, its numbers all start lines, and
// name other lines than the original binds them to.
#pragma once

#include "asm/internal/layout.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace bytesetasm::assembler {

// The original branch whose place `branch`, a line of the user's own, took
// where it is the same instruction (a retarget: the same condition, jmp,
// call, loop or jecxz; another branch in the place of a call is none), or
// OriginalCode::kNone.
std::uint32_t RetargetedBranch(const Layout& layout, const Branch& branch);

// How much the lines that took the place of an original branch, bound to
// where their number is in the original, grew from that branch's length
// before each line: code moved by just that moved only because those
// branches reach what the original reads their numbers as.
class RetargetGrowth {
public:
  explicit RetargetGrowth(const Layout& layout);
  // The growth of such lines before `line`, modulo 2^32.
  std::uint64_t Before(std::uint32_t line) const;

private:
  std::vector<std::pair<std::uint32_t, std::uint64_t>> FAfter; // line, growth up to it
};

// Whether a branch kept in order has its target moved, which says that the
// text is the original's listing: `Grown` where each such target moved by
// just what the branches before it that took the place of an original
// branch grew to reach what the original reads their numbers as; that
// proves nothing of the reading, and the new code's addresses are not the
// text's either.
enum class KeptTargets : std::uint8_t { Stayed, Moved, Grown };
KeptTargets KeptBranchTargets(const Layout& layout, const RetargetGrowth& growth);

struct OtherReading {
  std::uint32_t line = 0;   // the branch's
  std::uint32_t other = 0;  // the line its number starts in the new code (kNoLine: past its end)
  std::uint64_t number = 0; // its target as written
};

// Where every number in the new code starts a line of it, the branches
// whose number starts another line than the one the original binds it to.
std::vector<OtherReading> ReadOtherwise(const Layout& layout);

// Where kept lines of other lengths than the text was listed with shift
// the numbers, the text laid out `alone`, without the original, may still
// read as the listing of its own bytes: the branches of the user's own
// lines (or of the kept ones too) whose number starts a line of `alone`,
// every number of which starts a line, but not the line `withOriginal`
// reaches (another, inside one, or none: past its end), and those the
// original binds to a line whose number lies past the end of `alone`.
// `bound` tells the numbers that are an original instruction's address;
// `undecided` those that start the same line of both, where other lengths
// as likely would start another line of `alone` there (length_choice.h).
struct AloneReading {
  OtherReading reading;
  bool bound = false;
  bool undecided = false;
};
// What the text may be. `Edited`: the original's listing, edited; only the
// user's own lines are read, and a number outside the original that lies
// past the end alone, where only other lengths would start a line, is read
// so only where the new code starts none there (a number the listing had
// outside its code stays the address it was). `Scattered`: the same, edited
// here and there, so that a line of the original's text found elsewhere (a
// line moved) may be another listing's own line by chance: such lines are
// read too. `MayBeOtherBytes`: the listing of other bytes that shares lines
// with the original; kept lines are read too, and such a number is read so
// also where the new code starts another line there than those lengths.
enum class AloneText : std::uint8_t { Edited, Scattered, MayBeOtherBytes };
std::vector<AloneReading> ReadAlone(const Layout& withOriginal, const Layout& alone,
                                    AloneText text);

// A branch of the user's own lines has a number outside the original that
// lies in the new code or past its end by less than its length: only the
// text laid out alone may tell what it names.
bool WrittenNumberNearCode(const Layout& layout);

// A number the original binds to one of its instructions is the new code's
// end or past it (a longer original), where the branch does not go: read as
// the new code's address, it names no line of it, as the original reads it.
bool BoundNumberPastEnd(const Layout& layout);

// The line of bytes that starts at `address` in a settled layout, if one does.
std::optional<std::size_t> LineStartingAt(const Layout& layout, std::uint64_t address);

// Every numeric branch target of a settled layout that lies in its code
// starts one of its lines (a kept line's number outside the original
// aside): the text reads as the listing of its own bytes.
bool NumbersStartLines(const Layout& layout);

} // namespace bytesetasm::assembler
