# Shared by the command-line tests: source it, call `check` once a row and
# `fail` for checks of their own, then `finish`.
#   check NAME INPUT(printf format) STDOUT STDERR STATUS [ARGS...]
# runs "$CLI ARGS" with INPUT on standard input and compares standard output,
# standard error (both printf formats) and the exit status, byte for byte.
cli=${CLI:?set CLI to the bytesetasm-cli program}
failures=0
run=0

fail() {
  failures=$((failures + 1))
  echo "FAIL $*"
}

check() {
  local name=$1 input=$2 want_out=$3 want_err=$4 want_status=$5
  shift 5
  local out err status
  out=$(mktemp) err=$(mktemp)
  printf "$input" | "$cli" "$@" >"$out" 2>"$err"
  status=$?
  run=$((run + 1))
  if [ "$status" != "$want_status" ] || [ "$(cat "$out"; echo x)" != "$(printf "$want_out"; echo x)" ] ||
     [ "$(cat "$err"; echo x)" != "$(printf "$want_err"; echo x)" ]; then
    fail "$name: status $status (want $want_status)"
    echo "  stdout: $(od -c "$out" | head -5)"
    echo "  stderr: $(od -c "$err" | head -5)"
  fi
  rm -f "$out" "$err"
}

finish() {
  echo "$((run - failures)) passed, $failures failed"
  [ "$failures" = 0 ]
}
