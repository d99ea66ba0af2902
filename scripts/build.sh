#!/usr/bin/env bash
# Configures and builds the release tree in build/ (programs in build/bin/).
#   build.sh [--programs] [TARGET...]
# Arguments name the targets to build; without any, everything is built.
# --programs configures without the tests and benchmarks, so that only what
# the window and the command-line tool need must be installed
# (scripts/setup.sh window); without it they are configured again.
set -euo pipefail
cd "$(dirname "$0")/.."
extras=ON
if [ "${1:-}" = --programs ]; then
  extras=OFF
  shift
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBYTESETASM_WERROR=ON \
  -DBYTESETASM_TESTS=$extras -DBYTESETASM_BENCH=$extras >/dev/null
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
cmake --build build -j"$(nproc)" "${targets[@]}"
