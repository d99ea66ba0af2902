#!/usr/bin/env bash
# bytesetasm-cli --assemble end to end: standard output, standard error and
# exit status for each row, byte for byte.
set -u
source "$(dirname "$0")/../support/cli_check.sh"

check listing     'push  ebp\nmov  ebp, esp\n'     '{ 85, 137, 229 }\n' '' 0 --assemble
check crlf        'push  ebp\r\nmov  ebp, esp\r\n' '{ 85, 137, 229 }\n' '' 0 --assemble
check handWritten 'MOV EAX,1Fh ; comment\nret'    '{ 184, 31, 0, 0, 0, 195 }\n' '' 0 --assemble
check empty       ''                               '{ }\n' '' 0 --assemble
check comments    '; nothing\n\n'                  '{ }\n' '' 0 --assemble
check labels      'top: dec ecx\njnz top\n'        '{ 73, 117, 253 }\n' '' 0 --assemble
check address     'jmp  0x10\n'                    '{ 235, 254 }\n' '' 0 --assemble --address 16
check hexAddress  'call  0x401010\n'               '{ 232, 11, 0, 0, 0 }\n' '' 0 --address 0x401000 --assemble
check error       'nop\nmvo eax, 1\n'              '' "line 2, column 1: unknown instruction 'mvo'\nmvo eax, 1\n" 1 --assemble
check outOfReach  'jecxz  0x100\n'                 '' 'line 1, column 8: branch target out of reach\njecxz  0x100\n' 1 --assemble
check notUtf8     'nop \xff\n'                     '' 'bytesetasm-cli: standard input is not UTF-8 text (invalid byte at offset 4)\n' 2 --assemble
check badAddress  'nop\n'                          '' "bytesetasm-cli: --address takes a decimal or 0x hexadecimal number, not 'x'\nTry 'bytesetasm-cli --help'.\n" 2 --assemble --address x
check lastAddress 'jmp  0xffffffff\n'              '{ 235, 254 }\n' '' 0 --assemble --address 0xffffffff
check wideAddress 'nop\n'                          '' "bytesetasm-cli: --address takes a 32-bit address (at most 0xffffffff), not '0x100000000'\nTry 'bytesetasm-cli --help'.\n" 2 --assemble --address 0x100000000
check wideDecimal 'nop\n'                          '' "bytesetasm-cli: --address takes a 32-bit address (at most 0xffffffff), not '4294967296'\nTry 'bytesetasm-cli --help'.\n" 2 --assemble --address 4294967296
check past64Bits  'nop\n'                          '' "bytesetasm-cli: --address takes a 32-bit address (at most 0xffffffff), not '0x10000000000000000'\nTry 'bytesetasm-cli --help'.\n" 2 --assemble --address 0x10000000000000000
# Control characters of the line are shown as escapes in the error.
check tabError    'mvo\teax, 1\n'               '' "line 1, column 1: unknown instruction 'mvo'\nmvo\\\\teax, 1\n" 1 --assemble
check escapeError 'mov eax,\x1b1\n'              '' "line 1, column 9: unexpected character '\\\\x1b'\nmov eax,\\\\x1b1\n" 1 --assemble
check utf16       '\xff\xfen\x00o\x00p\x00\n\x00'  '{ 144 }\n' '' 0 --assemble
check utf16NoMark 'n\x00o\x00p\x00\n\x00'          '' 'bytesetasm-cli: standard input is not UTF-8 text: it looks like UTF-16 (saved as "Unicode"?) without a byte order mark; save it as UTF-8, or as UTF-16 with the mark\n' 2 --assemble
check twoAssembles 'nop\n'                        '' "bytesetasm-cli: --assemble is given more than once\nTry 'bytesetasm-cli --help'.\n" 2 --assemble --assemble
check crOnly      'push  ebp\rmov  ebp, esp\r'    '{ 85, 137, 229 }\n' '' 0 --assemble
check warning     'nop\nmov eax, 1\njmp 3\n'       '{ 144, 184, 1, 0, 0, 0, 235, 251 }\n' \
  'warning: line 3: branch target 0x3 is inside the instruction at line 2; the code before it may have changed length (give the original bytes, or use a label)\n' 0 --assemble

# A hint after the error where the line shows what went wrong.
check literalFed  '{ 85, 139 }\n'                 '' "line 1, column 1: unexpected '{'\n{ 85, 139 }\nhint: this is a byte-set literal; bytesetasm-cli without --assemble lists it as assembly\n" 1 --assemble
check hexFed      '55 8B EC\n'                    '' "line 1, column 1: unexpected '55'\n55 8B EC\nhint: this looks like hexadecimal bytes; the byte-set literal takes decimal numbers: { 85, 139, 236 }, which bytesetasm-cli lists without --assemble (--input hex reads hex as it is)\n" 1 --assemble
check longMode    'nop\nmov rax, 1\n'             '' "line 2, column 1: no encoding of this instruction gives back the written text\nmov rax, 1\nhint: 'rax' is a 64-bit register; bytesetasm assembles 32-bit x86 code, where it is 'eax'\n" 1 --assemble
check longModeOnly 'inc R9D\n'                    '' "line 1, column 1: no encoding of this instruction gives back the written text\ninc R9D\nhint: 'r9d' is a 64-bit register; bytesetasm assembles 32-bit x86 code, which has no such register\n" 1 --assemble
check scale       'mov eax, [ebx+ecx*3]\n'        '' "line 1, column 15: invalid memory operand\nmov eax, [ebx+ecx*3]\nhint: an index register's scale is 1, 2, 4 or 8, not 3\n" 1 --assemble
check scaleFirst  'lea eax, [16 * ecx]\n'         '' "line 1, column 16: invalid memory operand\nlea eax, [16 * ecx]\nhint: an index register's scale is 1, 2, 4 or 8, not 16\n" 1 --assemble
# The full-width comma and blank are read as ',' and ' ' with a warning;
# other full-width punctuation is an error with a hint.
check fullWidthBracket 'mov eax, \xef\xbc\xbbebx]\n'  '' "line 1, column 10: unexpected character '\xef\xbc\xbb'\nmov eax, \xef\xbc\xbbebx]\nhint: '\xef\xbc\xbb' is full-width, as a Chinese input method types; assembly takes '[' (switch the input method to half-width or English)\n" 1 --assemble

# With the original: the same bytes back, an edit followed, a deleted target.
original=$(mktemp)
invalid=$(mktemp)
printf '{ 235, 4, 141, 116, 38, 0, 195 }\r\n' >"$original"
printf '{ 1, x }' >"$invalid"
# The same literal as Windows' Notepad saves "Unicode" (UTF-16LE with its
# mark) and big-endian, and UTF-16 without a mark.
unicode=$(mktemp) unicodeBig=$(mktemp) unmarked=$(mktemp)
printf '\xff\xfe' >"$unicode"
printf '{ 235, 4, 141, 116, 38, 0, 195 }' | sed 's/./&\x00/g' >>"$unicode"
printf '\r\x00\n\x00' >>"$unicode"
printf '\xfe\xff' >"$unicodeBig"
printf '{ 235, 4, 141, 116, 38, 0, 195 }' | sed 's/./\x00&/g' >>"$unicodeBig"
printf '{ 235, 4, 141, 116, 38, 0, 195 }' | sed 's/./&\x00/g' >"$unmarked"
check original       'jmp  6\nlea  esi, [esi]\nret  \n' '{ 235, 4, 141, 116, 38, 0, 195 }\n' '' 0 --assemble --original "$original"
check originalEdit   'jmp  6\nlea  esi, [esi]\ninc  eax\nret  \n' '{ 235, 5, 141, 116, 38, 0, 64, 195 }\n' '' 0 --assemble --original "$original"
check deletedTarget  'jmp  6\nlea  esi, [esi]\n' '' 'line 1, column 6: the instruction at branch target 0x6 was deleted or moved\njmp  6\n' 1 --assemble --original "$original"
check originalBad    'nop\n' '' "'x' is not a valid integer value.\n" 1 --assemble --original "$invalid"
check originalUtf16   'jmp  6\nlea  esi, [esi]\nret  \n' '{ 235, 4, 141, 116, 38, 0, 195 }\n' '' 0 --assemble --original "$unicode"
check originalUtf16BE 'jmp  6\nlea  esi, [esi]\nret  \n' '{ 235, 4, 141, 116, 38, 0, 195 }\n' '' 0 --assemble --original "$unicodeBig"
check originalUnmarked 'nop\n' '' "bytesetasm-cli: $unmarked is not UTF-8 text: it looks like UTF-16 (saved as \"Unicode\"?) without a byte order mark; save it as UTF-8, or as UTF-16 with the mark\n" 2 --assemble --original "$unmarked"
check twoOriginals   'nop\n' '' "bytesetasm-cli: --original is given more than once\nTry 'bytesetasm-cli --help'.\n" 2 --assemble --original "$original" --original "$invalid"
check originalNone   'nop\n' '' 'bytesetasm-cli: cannot read /nonexistent/original: No such file or directory\n' 2 --assemble --original /nonexistent/original
check originalAlone  'nop\n' '' "bytesetasm-cli: --original goes with --assemble\nTry 'bytesetasm-cli --help'.\n" 2 --original "$original"
# A file name beyond ASCII, as Chinese users' folders have.
named=$(mktemp -d)
cp "$original" "$named/原字节集.txt"
check originalNamed  'jmp  6\nlea  esi, [esi]\nret  \n' '{ 235, 4, 141, 116, 38, 0, 195 }\n' '' 0 --assemble --original "$named/原字节集.txt"
rm -rf "$original" "$invalid" "$named" "$unicode" "$unicodeBig" "$unmarked"

# Both ways: the listing of the assembled literal is the listing assembled.
listing=$'push  ebp\nmov  ebp, esp\nsub  esp, 0x10\nmov  eax, dword ptr gs:[0x14]\nleave  \nret  \n'
literal=$(printf '%s' "$listing" | "$cli" --assemble)
back=$(printf '%s\r\n' "$literal" | "$cli"; echo x)
run=$((run + 1))
if [ "$back" != "${listing}x" ]; then
  fail "roundTrip: $literal listed as: $back"
fi

# A hand-written routine with labels and a loop, confirmed by objdump where
# binutils is installed.
if command -v objdump >/dev/null; then
  routine=$'start:\n  mov ecx, 10\nloop_top: dec ecx\n  jnz loop_top\n  jmp done\n  nop\ndone: ret\n'
  code=$(mktemp)
  printf '%s' "$routine" | "$cli" --assemble | sed 's/[{} ]//g; s/,/\n/g' |
    while read -r value; do printf "\\$(printf '%03o' "$value")"; done >"$code"
  listed=$(objdump -D -b binary -m i386 -M intel "$code" | grep -E '^ +[0-9a-f]+:' |
    sed 's/^[^\t]*\t[^\t]*\t//; s/ *$//' | tr -s ' ' | tr '\n' ';')
  rm -f "$code"
  run=$((run + 1))
  if [ "$listed" != "mov ecx,0xa;dec ecx;jne 0x5;jmp 0xb;nop;ret;" ]; then
    fail "objdump: $listed"
  fi
fi

finish
