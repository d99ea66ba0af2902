#!/usr/bin/env bash
# Sets up what is missing, builds the window and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
log=$(mktemp)
if ! bash scripts/build.sh bytesetasm bytesetasm-cli >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
rm -f "$log"
exec build/bin/bytesetasm
