#!/usr/bin/env bash
# bytesetasm-cli's ways in and out end to end: hex input, every --output
# format, --listing addresses read back by --assemble, debuggers' listings
# and the placement warning; standard output, standard error and exit status
# for each row, byte for byte.
set -u
source "$(dirname "$0")/../support/cli_check.sh"
fixtures="$(dirname "$0")/debuggers"

# Hex in, each format out; without --assemble --output writes the bytes.
check hexListing  '55 8B EC\n'            'push  ebp\nmov  ebp, esp\n' '' 0 --input hex
check hexPacked   '558BEC'                '{ 85, 139, 236 }\n' '' 0 --input hex --output e
check hexEscapes  '"\\x55\\x8B\\xEC"'          '55 8B EC\n' '' 0 --input hex --output hex
check hexArray    '0x55, 0x8B,\n0xEC'     '"\\x55\\x8B\\xEC"\n' '' 0 --input hex --output c
check toArray     '{ 85, 139, 236 }'      '0x55, 0x8B, 0xEC\n' '' 0 --output array
check toPutCode   '{ 85, 139, 236 }'      '置入代码 ({ 85, 139, 236 })\n' '' 0 --output 置入代码
check assembledHex 'push ebp\nret\n'      '55 C3\n' '' 0 --assemble --output hex
check emptyHex    ''                      '\n' '' 0 --input hex --output hex
check badHex      '55 8B\nEC 8G\n'        '' "line 2: '8G' is not hex bytes (write them as 55 8B EC, 558BEC, \\\\x55\\\\x8B or 0x55, 0x8B)\n" 1 --input hex
check oddHex      '558'                   '' "line 1: '558' has an odd number of hex digits (two digits a byte)\n" 1 --input hex
# A literal is no hex, and hex is no literal: each is read only as asked.
check literalAsHex '{ 85 }'               '' "line 1: '{' is not hex bytes (write them as 55 8B EC, 558BEC, \\\\x55\\\\x8B or 0x55, 0x8B)\n" 1 --input hex
check hexAsLiteral '55 8B EC\r\n'         '' "'55 8B EC' is not a valid integer value.\nhint: this looks like hexadecimal bytes; the byte-set literal takes decimal numbers: { 85, 139, 236 } (--input hex reads hex as it is)\n" 1
check badInput    ''                      '' "bytesetasm-cli: --input takes e or hex, not 'c'\nTry 'bytesetasm-cli --help'.\n" 2 --input c
check badOutput   ''                      '' "bytesetasm-cli: --output takes e, hex, c, array, 置入代码, not 'E'\nTry 'bytesetasm-cli --help'.\n" 2 --output E
check badListing  ''                      '' "bytesetasm-cli: --listing takes addresses, not 'bytes'\nTry 'bytesetasm-cli --help'.\n" 2 --listing bytes
check hexAssemble ''                      '' "bytesetasm-cli: --input goes without --assemble (which reads assembly)\nTry 'bytesetasm-cli --help'.\n" 2 --input hex --assemble
check listingOutput ''                    '' "bytesetasm-cli: --listing goes without --output (which writes bytes)\nTry 'bytesetasm-cli --help'.\n" 2 --listing addresses --output hex

# The listing with addresses, and back.
check addresses   '{ 85, 139, 236, 232, 248, 15, 64, 0, 195 }' \
  '00401000 | 55                   | push  ebp\n00401001 | 8B EC                | mov  ebp, esp\n00401003 | E8 F8 0F 40 00       | call  0x802000\n00401008 | C3                   | ret  \n' '' 0 \
  --listing addresses --address 0x401000
check addressesBack '00401000 | 55                   | push  ebp\n00401001 | 8B EC                | mov  ebp, esp\n00401003 | E8 F8 0F 40 00       | call  0x802000\n00401008 | C3                   | ret  \n' \
  '{ 85, 139, 236, 232, 248, 15, 64, 0, 195 }\n' '' 0 --assemble
check addressesEdited '00401000 | 55                   | push  ebp\n00401001 | 8B EC                | mov  ebp, esp\nnop\n00401003 | E8 F8 0F 40 00       | call  0x802000\n00401008 | C3                   | ret  \n' \
  '{ 85, 139, 236, 144, 232, 247, 15, 64, 0, 195 }\n' '' 0 --assemble
# The listing gives its own bytes and address.
check withOriginal '00401000 | C3 | ret |\n' '' "bytesetasm-cli: the input is a debugger's listing (x64dbg), which gives its own bytes and address: --original does not go with it\nTry 'bytesetasm-cli --help'.\n" 2 --assemble --original /dev/null
check withAddress '00401000  /$  C3  RETN\n' '' "bytesetasm-cli: the input is a debugger's listing (OllyDbg), which gives its own bytes and address: --address does not go with it\nTry 'bytesetasm-cli --help'.\n" 2 --assemble --address 0x401000
check mixed '00401000 | 55 | push ebp |\n00401001 - C3 - ret\n' '' "line 2, column 1: this is Cheat Engine's line, but the listing is x64dbg's\n00401001 - C3 - ret\n" 1 --assemble

# Each debugger's fixture, from a file.
for row in "x64dbg.txt|55 8B EC 81 EC 08 00 00 00 8B 45 08 64 A1 00 00 00 00 83 F8 FF 74 12 68 00 30 40 00 E8 DF FF FF FF FF 15 00 20 40 00 F3 A5 C9 C2 08 00" \
           "ollydbg.txt|55 8B EC 83 EC 08 8B 45 08 83 F8 FF 74 12 6A 00 68 00 30 40 00 E8 E6 FF FF FF 64 A1 00 00 00 00 FF 15 00 20 40 00 C9 C2 08 00" \
           "cheatengine.txt|55 8B EC 83 EC 08 8B 45 08 C7 45 FC 64 00 00 00 83 7D FC 00 75 05 E8 19 FA FD FF FF 15 00 20 40 00 C9 C2 04 00"; do
  check "${row%%|*}" '' "${row#*|}\n" '' 0 --assemble --output hex "$fixtures/${row%%|*}"
done

# A call to a number, placed nowhere: said; placed with --address: not.
check placement 'call 0x401000\n' '{ 232, 251, 15, 64, 0 }\n' \
  "warning: line 1: branch target 0x401000 lies outside the code: the bytes reach it only where the code starts at 0x0 (give --address where it will stand; where that is known only at run time, as for 置入代码, write 'mov eax, 0x401000' and 'call eax')\n" 0 --assemble
check placed 'call 0x401000\n' '{ 232, 251, 15, 64, 0 }\n' '' 0 --assemble --address 0

finish
