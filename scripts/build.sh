#!/usr/bin/env bash
# Configures and builds the release tree in build/ (programs in build/bin/).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBYTESETASM_WERROR=ON "$@" >/dev/null
cmake --build build -j"$(nproc)"
