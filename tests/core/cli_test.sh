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
check fullWidth   '{ 85\xef\xbc\x8c 139 }' '' "'85\xef\xbc\x8c 139' is not a valid integer value.\n" 1
check notUtf8     '{ 85, \xff }'          '' 'bytesetasm-cli: standard input is not UTF-8 text (invalid byte at offset 6)\n' 2
check badOption   ''                      '' "bytesetasm-cli: unknown argument '--nope'\nTry 'bytesetasm-cli --help'.\n" 2 --nope
check badAddress  ''                      '' "bytesetasm-cli: --address takes a decimal or 0x hexadecimal number, not 'ten'\nTry 'bytesetasm-cli --help'.\n" 2 --address ten

# --help and --version go to standard output with status 0.
"$cli" --help | grep -q '^Usage: bytesetasm-cli' || fail help
"$cli" --version | grep -Eq '^bytesetasm-cli [0-9]+\.[0-9]+\.[0-9]+$' || fail version
run=$((run + 2))

# 100,000 values: every line is there.
big=$(mktemp)
{ printf '{ '; for _ in $(seq 1 50000); do printf '144, 195, '; done; printf '144 }\r\n'; } >"$big"
lines=$("$cli" <"$big" | wc -l)
rm -f "$big"
run=$((run + 1))
[ "$lines" = 100001 ] || fail "big: $lines lines"

finish
