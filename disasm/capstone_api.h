// The disassembly library's C interface, records and error codes, as its own
// headers declare them, with compile-time checks that the numbers the binding
// passes are the library's.
#pragma once

#include <capstone/capstone.h>

static_assert(CS_ARCH_ARM == 0 && CS_ARCH_ARM64 == 1 && CS_ARCH_MIPS == 2 && CS_ARCH_X86 == 3 &&
                  CS_ARCH_PPC == 4 && CS_ARCH_SPARC == 5 && CS_ARCH_SYSZ == 6 && CS_ARCH_XCORE == 7,
              "architecture numbers differ from the ones the binding passes");
static_assert(CS_MODE_LITTLE_ENDIAN == 0 && CS_MODE_ARM == 0 && CS_MODE_16 == 0x2 &&
                  CS_MODE_32 == 0x4 && CS_MODE_64 == 0x8 && CS_MODE_THUMB == 0x10 &&
                  CS_MODE_MCLASS == 0x20 && CS_MODE_V8 == 0x40 && CS_MODE_MICRO == 0x10 &&
                  CS_MODE_MIPS3 == 0x20 && CS_MODE_MIPS32R6 == 0x40 && CS_MODE_V9 == 0x10 &&
                  static_cast<unsigned>(CS_MODE_BIG_ENDIAN) == 0x80000000u,
              "mode values differ from the ones the binding passes");
// Bit 7 of the MIPS modes: "GP64" in the 3.0 series, "MIPS2" from 4.0 on.
static_assert(CS_MODE_MIPS2 == 0x80, "MIPS bit 7 moved");
static_assert(CS_OPT_SYNTAX == 1 && CS_OPT_DETAIL == 2 && CS_OPT_SKIPDATA == 5 && CS_OPT_ON == 3 &&
                  CS_OPT_SYNTAX_ATT == 2,
              "option numbers differ");
static_assert(CS_ERR_OK == 0 && CS_ERR_MEM == 1 && CS_ERR_ARCH == 2 && CS_ERR_MODE == 5 &&
                  CS_ERR_X86_INTEL == 13,
              "error codes differ");
