#!/usr/bin/env bash
# bytesetasm-cli end to end: standard output, standard error and exit status
# for each row, byte for byte.
set -u
source "$(dirname "$0")/../support/cli_check.sh"

check typed       '{ 85, 139, 236 }\r\n'  'push  ebp\nmov  ebp, esp\n' '' 0
check noBreak     '{ 85, 139, 236 }'      'push  ebp\nmov  ebp, esp\n' '' 0
check noBlanks    '{85,139,236}\n'        'push  ebp\nmov  ebp, esp\n' '' 0
check noOperands  '{ 195 }'               'ret  \n' '' 0
check startup     '\r\n'                  '' '' 0
check empty       ''                      '' '' 0
check emptyBraces '{ }'                   '' '' 0
check address     '{ 235, 254 }'          'jmp  0x10\n' '' 0 --address 16
check hexAddress  '{ 235, 254 }'          'jmp  0x401000\n' '' 0 --address 0x401000
check blankItem   '{ 85 , 139 }'          '' "'85 ' is not a valid integer value.\n" 1
check twoLiterals '{ 85 }\r\n{ 139 }\r\n' '' "'85 }' is not a valid integer value.\n" 1
check fullWidth   '{ 85\xef\xbc\x8c 139 }' '' "'85\xef\xbc\x8c 139' is not a valid integer value.\nhint: '\xef\xbc\x8c' is full-width, as a Chinese input method types; the literal takes ',' (switch the input method to half-width or English)\n" 1
# Control characters in a quoted item are shown as escapes, never raw.
check tabItem     '{ 85,\t139 }'          '' "'\\\\t139' is not a valid integer value.\n" 1
check nulItem     '{ 85, 1\x0039 }'       '' "'1\\\\039' is not a valid integer value.\n" 1
check escapeItem  '{ 85, \x1b[2J }'       '' "'\\\\x1b[2J' is not a valid integer value.\n" 1
check bom         '\xef\xbb\xbf{ 85, 139, 236 }\r\n' 'push  ebp\nmov  ebp, esp\n' '' 0
check bomAssemble '\xef\xbb\xbfnop\n'    '{ 144 }\n' '' 0 --assemble
check bomLater    '{ 85,\xef\xbb\xbf139 }' '' "'\xef\xbb\xbf139' is not a valid integer value.\n" 1
check notUtf8     '{ 85, \xff }'          '' 'bytesetasm-cli: standard input is not UTF-8 text (invalid byte at offset 6)\n' 2
# UTF-16 with its byte order mark (Windows' "Unicode") is read; without one
# it is named in the error.
check utf16le     '\xff\xfe{\x00 \x008\x005\x00 \x00}\x00\r\x00\n\x00' 'push  ebp\n' '' 0
check utf16be     '\xfe\xff\x00{\x00 \x008\x005\x00,\x00 \x001\x009\x005\x00 \x00}' 'push  ebp\nret  \n' '' 0
check utf16Wide   '\xff\xfe{\x008\x005\x00\x0c\xff1\x00}\x00' '' "'85\xef\xbc\x8c1' is not a valid integer value.\nhint: '\xef\xbc\x8c' is full-width, as a Chinese input method types; the literal takes ',' (switch the input method to half-width or English)\n" 1
check utf16Bad    '\xff\xfe{\x00\x00\xdc' '' 'bytesetasm-cli: standard input is not UTF-16 text (invalid code unit at offset 4)\n' 2
check utf16NoMark '{\x00 \x008\x005\x00 \x00}\x00' '' 'bytesetasm-cli: standard input is not UTF-8 text: it looks like UTF-16 (saved as "Unicode"?) without a byte order mark; save it as UTF-8, or as UTF-16 with the mark\n' 2
check utf16NoMarkBE '\x00{\x00 \x008\x005\x00 \x00}' '' 'bytesetasm-cli: standard input is not UTF-8 text: it looks like UTF-16 (saved as "Unicode"?) without a byte order mark; save it as UTF-8, or as UTF-16 with the mark\n' 2
check badOption   ''                      '' "bytesetasm-cli: unknown argument '--nope'\nTry 'bytesetasm-cli --help'.\n" 2 --nope
check badAddress  ''                      '' "bytesetasm-cli: --address takes a decimal or 0x hexadecimal number, not 'ten'\nTry 'bytesetasm-cli --help'.\n" 2 --address ten
check escapeOption ''                     '' "bytesetasm-cli: unknown argument '--n\\\\x1bope'\nTry 'bytesetasm-cli --help'.\n" 2 $'--n\x1bope'
check tabAddress  ''                      '' "bytesetasm-cli: --address takes a decimal or 0x hexadecimal number, not '1\\\\t'\nTry 'bytesetasm-cli --help'.\n" 2 --address $'1\t'
# --address reads decimal and 0x hexadecimal (either case) only, not the
# assembler's other spellings; past 32 bits it says so.
check upperHexAddress '{ 235, 254 }'      'jmp  0x1f\n' '' 0 --address 0X1F
check nasmAddress ''                      '' "bytesetasm-cli: --address takes a decimal or 0x hexadecimal number, not '1fh'\nTry 'bytesetasm-cli --help'.\n" 2 --address 1fh
check wideAddress ''                      '' "bytesetasm-cli: --address takes a 32-bit address (at most 0xffffffff), not '0x100000000'\nTry 'bytesetasm-cli --help'.\n" 2 --address 0x100000000
check hugeAddress ''                      '' "bytesetasm-cli: --address takes a 32-bit address (at most 0xffffffff), not '99999999999999999999'\nTry 'bytesetasm-cli --help'.\n" 2 --address 99999999999999999999
# An option given twice is an error, not the last one winning.
check twoAddresses '{ 235, 254 }'         '' "bytesetasm-cli: --address is given more than once\nTry 'bytesetasm-cli --help'.\n" 2 --address 16 --address 32

# A second line with a hint where the input shows what went wrong; the first
# line stays as it is.
hex='hint: this looks like hexadecimal bytes; the byte-set literal takes decimal numbers:'
asHex=' (--input hex reads hex as it is)'
check hexBytes    '55 8B EC\r\n'          '' "'55 8B EC' is not a valid integer value.\n$hex { 85, 139, 236 }$asHex\n" 1
check hexTogether '558bec'                '' "'558bec' is not a valid integer value.\n$hex { 85, 139, 236 }$asHex\n" 1
check hexEscapes  '\\x55\\x8B'             '' "'\\\\x55\\\\x8B' is not a valid integer value.\n$hex { 85, 139 }$asHex\n" 1
check hexLong     '90 90 90 90 90 90 90 90 90 90 90 90 90 90 90 90 C3' '' "'90 90 90 90 90 90 90 90 90 90 90 90 90 90 90 90 C3' is not a valid integer value.\n$hex { 144, 144, 144, 144, 144, 144, 144, 144, 144, 144, 144, 144, 144, 144, 144, 144, \xe2\x80\xa6 }$asHex\n" 1
# Decimal numbers without commas are no hex bytes.
check noCommas    '{ 55 85 }'             '' "'55 85' is not a valid integer value.\n" 1
check listingFed  'push  ebp\nmov  rax, 1\n' '' "'push  ebp' is not a valid integer value.\nhint: this looks like assembly; bytesetasm-cli --assemble turns it into a byte-set literal\n" 1
check notAWord    'abc'                   '' "'abc' is not a valid integer value.\n" 1
check fullWidthBraces '\xef\xbd\x9b 85 \xef\xbd\x9d' '' "'\xef\xbd\x9b 85 \xef\xbd\x9d' is not a valid integer value.\nhint: '\xef\xbd\x9b' '\xef\xbd\x9d' are full-width, as a Chinese input method types; the literal takes '{' '}' (switch the input method to half-width or English)\n" 1
check machineCode '\x55\x8b\xec\x83\xec\x08\x8b\x45\x08\xc9\xc3' '' "bytesetasm-cli: standard input is not UTF-8 text (invalid byte at offset 1)\nhint: this looks like binary machine code, not text; make a literal of it first: od -An -tu1 -v -w1 FILE | paste -sd, | sed 's/ //g; s/.*/{ & }/' | bytesetasm-cli\n" 2
check gbkText     '{ 85 }\xd7\xd6\xbd\xda' '' 'bytesetasm-cli: standard input is not UTF-8 text (invalid byte at offset 6)\nhint: the text looks like GBK, as Chinese Windows saves "ANSI" text; save it as UTF-8, or convert it: iconv -f GBK -t UTF-8 FILE\n' 2
# The command the machine-code hint gives makes the literal.
code=$(mktemp)
printf '\x55\x8b\xec\x83\xec\x08\x8b\x45\x08\xc9\xc3' >"$code"
run=$((run + 1))
[ "$(od -An -tu1 -v -w1 "$code" | paste -sd, | sed 's/ //g; s/.*/{ & }/' | "$cli" | tr -d '\r' | head -1)" = 'push  ebp' ] ||
  fail "the machine-code hint's command"
rm -f "$code"

# Options' values after '=' or as the next argument, short options' values
# attached or apart; - is standard input, -- ends the options.
check equalsAddress '{ 235, 254 }'        'jmp  0x10\n' '' 0 --address=16
check equalsEmpty ''                      '' "bytesetasm-cli: --address takes a decimal or 0x hexadecimal number, not ''\nTry 'bytesetasm-cli --help'.\n" 2 --address=
check dashInput   '{ 195 }'               'ret  \n' '' 0 -
check switchValue ''                      '' "bytesetasm-cli: --assemble takes no value\nTry 'bytesetasm-cli --help'.\n" 2 --assemble=yes
check shortJoined ''                      '' "bytesetasm-cli: unknown argument '-hV'\nTry 'bytesetasm-cli --help'.\n" 2 -hV
check noOutputFile '{ 195 }'              '' "bytesetasm-cli: -o needs a file\nTry 'bytesetasm-cli --help'.\n" 2 -o
check twoInputs   ''                      '' "bytesetasm-cli: more than one input file ('a', 'b')\nTry 'bytesetasm-cli --help'.\n" 2 a b
check helpFirst   ''                      "$("$cli" --help)\n" '' 0 --help --nope

# An input file instead of standard input, and -o instead of standard output.
files=$(mktemp -d)
printf '{ 85, 139, 236 }\r\n' >"$files/lit.txt"
printf '{ 85, \xff }' >"$files/bad.txt"
check fileInput   '{ 144 }'               'push  ebp\nmov  ebp, esp\n' '' 0 "$files/lit.txt"
check fileNotUtf8 '' '' "bytesetasm-cli: $files/bad.txt is not UTF-8 text (invalid byte at offset 6)\n" 2 "$files/bad.txt"
check fileOutput  '{ 195 }'               '' '' 0 -o "$files/out.txt"
[ "$(cat "$files/out.txt")" = 'ret  ' ] || fail "fileOutput: $(cat "$files/out.txt")"
# The output file is written only once the input has converted: a bad input
# leaves it as it was, and it may be the input itself.
check badKeepsOutput '{ x }'              '' "'x' is not a valid integer value.\n" 1 -o"$files/out.txt"
[ "$(cat "$files/out.txt")" = 'ret  ' ] || fail "badKeepsOutput: $(cat "$files/out.txt")"
check sameFile    ''                      '' '' 0 --assemble -o "$files/out.txt" "$files/out.txt"
[ "$(cat "$files/out.txt")" = '{ 195 }' ] || fail "sameFile: $(cat "$files/out.txt")"
# The system's reasons: Windows has its own texts for these.
if [ "${EMULATED:-0}" = 0 ]; then
  check missingInput '{ 195 }' '' 'bytesetasm-cli: cannot read /nonexistent/lit: No such file or directory\n' 2 /nonexistent/lit
  check dashFile '{ 195 }' '' 'bytesetasm-cli: cannot read -x: No such file or directory\n' 2 -- -x
  check fileDirectory '' '' "bytesetasm-cli: cannot read $files: Is a directory\n" 2 "$files"
  check outputDirectory '{ 195 }' '' "bytesetasm-cli: cannot write $files: Is a directory\n" 1 -o "$files"
fi
rm -rf "$files"

# --help and --version (-h, -V) go to standard output with status 0.
"$cli" --help | grep -q '^Usage: bytesetasm-cli' || fail help
[ "$("$cli" -h)" = "$("$cli" --help)" ] || fail "-h is not --help"
"$cli" --version | grep -Eq '^bytesetasm-cli [0-9]+\.[0-9]+\.[0-9]+$' || fail version
[ "$("$cli" -V)" = "$("$cli" --version)" ] || fail "-V is not --version"
# Every option --help names is one the tool takes.
for option in $("$cli" --help | grep -oE '^  (-[a-zA-Z], )?--?[a-z]+' | grep -oE -- '--?[a-z]+$'); do
  "$cli" "$option" </dev/null 2>&1 | grep -q "unknown argument" && fail "--help names $option, which is unknown"
done
# The version is the project's, as the Windows programs' version resources carry it.
if [ -n "${VERSION:-}" ]; then
  [ "$("$cli" --version)" = "bytesetasm-cli $VERSION" ] || fail "version is not $VERSION"
fi
run=$((run + 5))

# Standard input that cannot be read, standard output that cannot be
# written, and memory that runs out: one line on standard error each.
expect() {
  local name=$1 want_err=$2 want_status=$3 err status
  err=$(cat "$tmp/err"; echo x)
  status=$(cat "$tmp/status")
  run=$((run + 1))
  if [ "$status" != "$want_status" ] || [ "$err" != "$(printf "$want_err"; echo x)" ]; then
    fail "$name: status $status (want $want_status), stderr ${err%x}"
  fi
}
tmp=$(mktemp -d)
# Under an emulator (Wine for the Windows program) a directory and a closed
# descriptor both reach the program as the same unreadable handle.
if [ "${EMULATED:-0}" = 0 ]; then
  "$cli" <"$tmp" >/dev/null 2>"$tmp/err"; echo $? >"$tmp/status"
  expect stdinDirectory 'bytesetasm-cli: cannot read standard input: Is a directory\n' 2
  "$cli" <&- >/dev/null 2>"$tmp/err"; echo $? >"$tmp/status"
  expect stdinClosed 'bytesetasm-cli: cannot read standard input: Bad file descriptor\n' 2
fi
for option in --help --version; do
  "$cli" $option >/dev/full 2>"$tmp/err"; echo $? >"$tmp/status"
  expect "fullDisk$option" 'bytesetasm-cli: cannot write standard output: No space left on device\n' 1
done
printf '{ 144 }' | "$cli" >/dev/full 2>"$tmp/err"; echo $? >"$tmp/status"
expect fullDiskListing 'bytesetasm-cli: cannot write standard output: No space left on device\n' 1
if [ "${EMULATED:-0}" = 0 ]; then
  printf '{ 144 }' | "$cli" -o /dev/full 2>"$tmp/err"; echo $? >"$tmp/status"
  expect fullDiskFile 'bytesetasm-cli: cannot write /dev/full: No space left on device\n' 1
fi
# 64 MB of digits in one item cannot be held in 48 MB of address space. A
# sanitizer's allocator reserves far more than that up front, and so does an
# emulator, so the row is for programs that run natively without one.
if [ -z "${SANITIZE:-}" ] && [ "${EMULATED:-0}" = 0 ]; then
  head -c 64000000 /dev/zero | tr '\0' '7' >"$tmp/huge"
  (ulimit -v 48000; "$cli" <"$tmp/huge" >/dev/null 2>"$tmp/err"; echo $? >"$tmp/status")
  expect outOfMemory 'bytesetasm-cli: out of memory\n' 1
fi
# A huge invalid item is quoted shortened.
printf '{ 85, ' >"$tmp/long"; head -c 1000000 /dev/zero | tr '\0' 'x' >>"$tmp/long"
"$cli" <"$tmp/long" >/dev/null 2>"$tmp/err"; echo $? >"$tmp/status"
expect longItem "'$(printf 'x%.0s' $(seq 1 200))\xe2\x80\xa6' is not a valid integer value.\n" 1
rm -rf "$tmp"

# 100,000 values: every line is there.
big=$(mktemp)
{ printf '{ '; for _ in $(seq 1 50000); do printf '144, 195, '; done; printf '144 }\r\n'; } >"$big"
lines=$("$cli" <"$big" | wc -l)
rm -f "$big"
run=$((run + 1))
[ "$lines" = 100001 ] || fail "big: $lines lines"

finish
