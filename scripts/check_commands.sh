#!/usr/bin/env bash
# Checks, after scripts/setup.sh, that every program in
# tests/external_commands.txt is installed in the system's directories, comes
# from the package named there, and that the package is one scripts/setup.sh
# installs, a package those depend on, or one every Debian system has. A
# program found only because this machine happens to have it fails here, not
# on a bare system. Prints one line a failure and a summary.
set -euo pipefail
cd "$(dirname "$0")/.."
# /usr/local holds the machine's own programs, never Debian's.
system_path=/usr/sbin:/usr/bin:/sbin:/bin
mapfile -t installed < <(bash scripts/setup.sh --list)
# Everything setup.sh's packages need, as dpkg knows it after they are in.
closure=$(apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances "${installed[@]}" 2>/dev/null |
  sed -n 's/^ *\(Pre\)\?Depends: <\?\([^>]*\)>\?$/\2/p; s/^\([a-z0-9].*\)$/\1/p' | sed 's/:.*//' | sort -u)

owner() {
  local path=$1 real
  real=$(readlink -f "$path")
  for candidate in "$real" "${real#/usr}" "$path" "${path#/usr}"; do
    dpkg-query -S "$candidate" 2>/dev/null | head -1 | sed 's/:.*//; s/,.*//' && return
  done
}

failed=0
checked=0
while read -r command package _; do
  case $command in '' | '#'*) continue ;; esac
  checked=$((checked + 1))
  path=$(PATH=$system_path command -v "$command" || true)
  if [ -z "$path" ]; then
    echo "FAIL $command: not installed (package $package)"
    failed=$((failed + 1))
    continue
  fi
  from=$(owner "$path")
  if [ "$from" != "$package" ]; then
    echo "FAIL $command: $path comes from '${from:-no package}', not $package"
    failed=$((failed + 1))
    continue
  fi
  priority=$(dpkg-query -W -f='${Essential} ${Priority}' "$package" 2>/dev/null || true)
  if ! grep -qx "$package" <<<"$closure" && [[ $priority != "yes "* && $priority != *required ]]; then
    echo "FAIL $command: package $package is not installed by scripts/setup.sh"
    failed=$((failed + 1))
  fi
done <tests/external_commands.txt
echo "$((checked - failed)) of $checked commands the tests call come from the packages scripts/setup.sh installs"
[ "$failed" = 0 ]
