#!/usr/bin/env bash
# Whole-process timings of bytesetasm-cli against the plain cs_disasm_iter
# loop and the disassemblers a user would otherwise pick, in one run and on the
# same bytes: 64 KiB and 1 MiB from the start of the .text of Debian's i386
# libc (package libc6-i386). Prints each program's fastest run and its ratio
# to the plain loop's, as a Markdown table.
#   bash bench/process_bench.sh [path/to/bytesetasm-cli]
# Needs bash 5, a C compiler and libcapstone-dev; objdump, llvm-mc and
# ndisasm are timed where installed. ROUNDS sets the number of timed rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build/bin/bytesetasm-cli}
if [ $# -eq 0 ]; then
  bash scripts/build.sh bytesetasm-cli >/dev/null
fi
source scripts/i386_libc.sh process_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The plain loop: the library with the tool's options (skipping data it cannot
# decode), one "mnemonic  operands" line per instruction on standard output.
cat >"$work/plain_loop.c" <<'C'
#include <capstone/capstone.h>
#include <stdio.h>
#include <stdlib.h>

int main(void) {
  size_t size = 0, room = 1 << 20;
  unsigned char* code = malloc(room);
  size_t got;
  while ((got = fread(code + size, 1, room - size, stdin)) > 0) {
    size += got;
    if (size == room) {
      room *= 2;
      code = realloc(code, room);
    }
  }
  csh handle;
  if (cs_open(CS_ARCH_X86, CS_MODE_32, &handle) != CS_ERR_OK) {
    return 1;
  }
  cs_option(handle, CS_OPT_SKIPDATA, CS_OPT_ON);
  cs_insn* insn = cs_malloc(handle);
  const uint8_t* p = code;
  uint64_t address = 0;
  while (cs_disasm_iter(handle, &p, &size, &address, insn)) {
    printf("%s  %s\n", insn->mnemonic, insn->op_str);
  }
  cs_free(insn, 1);
  cs_close(&handle);
  free(code);
  return 0;
}
C
cc -O2 -o "$work/plain_loop" "$work/plain_loop.c" $(pkg-config --cflags --libs capstone)

objcopy -O binary --only-section=.text "$libc" "$work/text.bin"
for size in 64 1024; do
  head -c $((size * 1024)) "$work/text.bin" >"$work/$size.bin"
  # The same bytes as a byte-set literal, and as llvm-mc's hexadecimal input.
  od -An -v -tu1 "$work/$size.bin" | tr -s ' \n' '\n\n' | sed '/^$/d' | paste -sd, |
    sed 's/,/, /g; s/^/{ /; s/$/ }\r/' >"$work/$size.literal"
  od -An -v -tx1 "$work/$size.bin" | sed 's/ \([0-9a-f][0-9a-f]\)/ 0x\1/g' >"$work/$size.hex"
done

# Each program's ratio is to the plain loop reading its input the same way:
# from a file on standard input, or through a pipe from cat.
names=("bytesetasm-cli" "plain cs_disasm_iter loop"
  "bytesetasm-cli, through a pipe" "plain cs_disasm_iter loop, through a pipe")
commands=("$cli <$work/SIZE.literal" "$work/plain_loop <$work/SIZE.bin"
  "cat $work/SIZE.literal | $cli" "cat $work/SIZE.bin | $work/plain_loop")
bases=(1 1 3 3)
if command -v objdump >/dev/null; then
  names+=("objdump -D -b binary -mi386 -Mintel")
  commands+=("objdump -D -b binary -mi386 -Mintel $work/SIZE.bin")
  bases+=(1)
fi
if command -v llvm-mc >/dev/null; then
  names+=("llvm-mc --disassemble -triple=i386")
  commands+=("llvm-mc --disassemble -triple=i386 -output-asm-variant=1 $work/SIZE.hex")
  bases+=(1)
fi
if command -v ndisasm >/dev/null; then
  names+=("ndisasm -b32")
  commands+=("ndisasm -b32 $work/SIZE.bin")
  bases+=(1)
fi

# Round robin, so load from elsewhere falls on every program alike; each
# program's fastest run counts. $EPOCHREALTIME costs no process of its own.
rounds=${ROUNDS:-30}
declare -A fastest
for size in 64 1024; do
  for ((round = -3; round < rounds; round++)); do # three rounds to warm up
    for i in "${!names[@]}"; do
      command=${commands[$i]//SIZE/$size}
      start=$EPOCHREALTIME
      eval "$command" >/dev/null
      end=$EPOCHREALTIME
      micros=$(( (${end/./} - ${start/./}) ))
      if ((round >= 0)) && [ -z "${fastest[$size,$i]:-}" -o "$micros" -lt "${fastest[$size,$i]:-0}" ]; then
        fastest[$size,$i]=$micros
      fi
    done
  done
done

echo "| program | 64 KiB | ratio | 1 MiB | ratio |"
echo "| --- | ---: | ---: | ---: | ---: |"
for i in "${!names[@]}"; do
  line="| ${names[$i]} |"
  for size in 64 1024; do
    line+=$(awk -v t="${fastest[$size,$i]}" -v base="${fastest[$size,${bases[$i]}]}" \
      'BEGIN { printf " %.1f ms | %.2f |", t / 1000, t / base }')
  done
  echo "$line"
done
