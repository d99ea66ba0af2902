#!/usr/bin/env bash
# Configures and builds the release tree in build/ (programs in build/bin/).
# Arguments name the targets to build; without any, everything is built.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBYTESETASM_WERROR=ON >/dev/null
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
cmake --build build -j"$(nproc)" "${targets[@]}"
