// Hints after the command-line tool's error messages: where the input shows
// what went wrong (hexadecimal bytes, the other direction, a 64-bit register,
// a scale other than 1, 2, 4 or 8, full-width punctuation from a Chinese input
// method, machine code or text in another encoding), one more line says what
// to do. The error's own lines stay as they are; the window shows none of
// this.
#pragma once

#include "asm/assembly_error.h"
#include "core/input_text.h"

#include <optional>
#include <string>
#include <string_view>

namespace bytesetasm::cli {

// For a literal that does not read (`input` is the whole text).
std::optional<std::string> LiteralHint(std::string_view input);

// For an assembly that does not assemble (`input` is the whole text).
std::optional<std::string> AssemblyHint(const assembler::AssemblyError& error,
                                        std::string_view input);

// For input that is not text (`bytes` as read).
std::optional<std::string> InputTextHint(const InputTextError& error, std::string_view bytes);

} // namespace bytesetasm::cli
