// Text a program reads from outside as a whole (the command-line tool's
// standard input and its --original file): UTF-8, or UTF-16 in either byte
// order when it starts with its byte order mark (what Windows' editors save as
// "Unicode"), converted to UTF-8. UTF-16 without a mark is not guessed at but
// named in the error, since read as UTF-8 it would give only puzzling items.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bytesetasm {

enum class InputTextProblem {
  NotUtf8,          // an ill-formed UTF-8 sequence at `offset`
  NotUtf16,         // after a UTF-16 mark: a lone surrogate or odd byte at `offset`
  Utf16WithoutMark, // NUL bytes in every other place, as UTF-16 has them
};

struct InputTextError {
  InputTextProblem problem;
  std::size_t offset = 0;
};

// Reads `bytes` as text: sets `text` to its UTF-8 without a byte order mark,
// a view of `bytes` or, for UTF-16, of `converted`. Nothing when it reads.
std::optional<InputTextError> ReadInputText(std::string_view bytes, std::string& converted,
                                            std::string_view& text);

// Whether `bytes` without a mark looks like UTF-16 text: of the byte pairs at
// its start, at least half hold a NUL in the same place (the high byte of
// Latin text), and NULs in the other place are fewer than half as many.
bool LooksLikeUtf16(std::string_view bytes);

// The error as the command-line tool writes it, naming the input (for
// example "standard input").
std::string InputTextErrorMessage(const InputTextError& error, std::string_view name);

} // namespace bytesetasm
