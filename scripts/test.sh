#!/usr/bin/env bash
# Sets up what is missing, checks that every program the tests call came with
# it (scripts/check_commands.sh), builds, and runs every test: the release build's
# tests (GUI tests offscreen), the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzz target for a bounded time, the
# Windows programs' tests under Wine (scripts/windows.sh), and the release
# files scripts/package.sh makes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
echo "== the programs the tests call"
bash scripts/check_commands.sh

echo "== release build and tests"
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"

echo "== sanitizer build (ASan, UBSan) and tests, fuzz targets"
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DBYTESETASM_SANITIZE=address,undefined -DBYTESETASM_GUI=OFF -DBYTESETASM_BENCH=OFF \
  -DBYTESETASM_FUZZ=ON -DBYTESETASM_WERROR=ON >/dev/null
cmake --build build-san -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-san --output-on-failure -j"$(nproc)"

echo "== fuzzing"
fuzz_seconds=${FUZZ_SECONDS:-60}
for target in build-san/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  if [ -d "fuzz/corpus/${name#fuzz_}" ]; then
    cp -r "fuzz/corpus/${name#fuzz_}/." "$corpus/"
  fi
  echo "-- $name for ${fuzz_seconds}s"
  "$target" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" 2>"$corpus.log" ||
    { tail -50 "$corpus.log"; exit 1; }
  tail -1 "$corpus.log"
  rm -rf "$corpus" "$corpus.log"
done

echo "-- random edits of real code, assembled with the original"
seed=${EDIT_CAMPAIGN_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
# One line with the seed and the tally; GoogleTest's own lines only when it
# fails, to show which scenario.
campaign=$(EDIT_CAMPAIGN_SEED=$seed EDIT_CAMPAIGN_SCENARIOS=${EDIT_CAMPAIGN_SCENARIOS:-20000} \
  build/bin/asm_edit_campaign_tests --gtest_brief=1 2>&1) ||
  { printf '%s\n' "$campaign"; echo "edit campaign seed $seed failed"; exit 1; }
summary=$(grep -m1 ' scenarios: ' <<<"$campaign") ||
  { printf '%s\n' "$campaign"; echo "edit campaign seed $seed: no summary (skipped?)"; exit 1; }
echo "edit campaign seed $seed: $summary"

echo "-- the binding campaigns (each kind of edit, across 2^32, other originals, none), ten times"
binding=$(BINDING_CAMPAIGN_SEED=$seed BINDING_CAMPAIGN_SCALE=${BINDING_CAMPAIGN_SCALE:-10} \
  build/bin/asm_binding_campaign_tests --gtest_brief=1 2>&1) ||
  { printf '%s\n' "$binding" | grep -v '^ *[0-9]* from\|^original\|^result'; echo "binding campaigns seed $seed failed"; exit 1; }
grep -E '^ordinary single edits' <<<"$binding" || true

echo "== Windows programs (MinGW-w64 cross build, tests under Wine)"
bash scripts/windows.sh

echo "== release files (Debian package, Windows zip)"
bash scripts/package.sh
bash tests/package/release_files_test.sh
echo "all test stages passed"
