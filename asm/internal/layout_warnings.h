// What the assembly tells where it had to choose (assembly_warning.h), once
// the layout is settled, with those found while reading
// (reading_warnings.h): numeric branch targets inside instructions or bound to
// original lines that moved, were rewritten among several or have copies
// the match could have kept instead, and new lines that repeat a kept line's
// text with other bytes.
#pragma once

#include "asm/assembly_warning.h"
#include "asm/internal/layout.h"

#include <optional>
#include <vector>

namespace bytesetasm::assembler {

// The layout's warnings, those found while reading among them, in line
// order. `placed`: the user placed the code at its address, so branches out
// of it are not warned about.
std::vector<AssemblyWarning> Warnings(const Layout& layout, bool placed);

} // namespace bytesetasm::assembler
