#!/usr/bin/env bash
# bytesetasm --help and --version (-h, -V) print and exit before the window
# toolkit starts: no display is needed, and no window opens. Without them and
# without a display, one line says what is missing.
#   APP=path VERSION=x.y.z bash program_options_test.sh
set -u
app=${APP:?} version=${VERSION:?}
failures=0
fail() {
  failures=$((failures + 1))
  echo "FAIL $*"
}
bare() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$app" "$@"; }

[ "$(bare --version)" = "bytesetasm $version" ] || fail "--version: '$(bare --version)'"
[ "$(bare -V)" = "bytesetasm $version" ] || fail "-V"
bare --help | head -1 | grep -qx 'Usage: bytesetasm \[options\]' || fail "--help"
[ "$(bare -h)" = "$(bare --help)" ] || fail "-h is not --help"
# After Qt's own options too.
[ "$(bare -style fusion --version)" = "bytesetasm $version" ] || fail "--version after -style"
# A closed standard output is an error, not a silent success.
bare --version >/dev/full && fail "--version into a full disk succeeded"
# With no display at all, one line says so and how to get one.
message=$(bare 2>&1)
status=$?
[ "$status" = 1 ] || fail "no display: status $status"
[ "$message" = "bytesetasm: no display (DISPLAY is not set); without a desktop use a virtual one: xvfb-run -a bytesetasm" ] ||
  fail "no display: '$message'"
echo "$((8 - failures)) passed, $failures failed"
[ "$failures" = 0 ]
