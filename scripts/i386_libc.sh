# Sourced by the scripts that time or show the program on real machine code:
# sets `libc` to Debian's 32-bit libc (package libc6-i386), or stops the
# script that sourced it, named by `$1`.
libc=
for candidate in /usr/lib32/libc.so.6 /lib32/libc.so.6 /usr/lib/i386-linux-gnu/libc.so.6; do
  if [ -f "$candidate" ]; then
    libc=$candidate
    break
  fi
done
[ -n "$libc" ] || { echo "$1: needs a 32-bit libc (libc6-i386)" >&2; exit 1; }
