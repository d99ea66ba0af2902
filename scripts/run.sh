#!/usr/bin/env bash
# Sets up what building and showing the window needs (and nothing the tests
# need), builds the window and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh window
log=$(mktemp)
if ! bash scripts/build.sh --programs bytesetasm bytesetasm-cli >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
rm -f "$log"
# Without a display Qt stops with a paragraph about platform plugins.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display (DISPLAY is not set) for build/bin/bytesetasm; without a desktop use a virtual one: apt-get install xvfb && xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi
exec build/bin/bytesetasm "$@"
