#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and runs each one for a short,
# bounded time. A crash, leak or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-20}
# The Check build's -Og (clang's -O1) is what libFuzzer recommends: quick to build, and the
# sanitizers' reports stay readable.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Check \
  -DCORVANTA_BUILD_FUZZERS=ON -DCORVANTA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target corvanta_fuzzers --parallel "$(nproc)"
shopt -s nullglob
for fuzzer in "$build"/fuzzers/*; do
  name=$(basename "$fuzzer")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz-seeds/$name" ] && seeds=("fuzz-seeds/$name")
  echo "fuzz: $name for ${seconds}s"
  QT_QPA_PLATFORM=offscreen "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=4096 -print_final_stats=0 \
    "$corpus" "${seeds[@]}" 2>"$build/$name.log" || { tail -n 60 "$build/$name.log"; exit 1; }
done
