#!/usr/bin/env bash
# Sets up, builds and runs every test. Used by the README's test command and by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD_DIR:-"$root/build"}
jobs=$(nproc)

bash scripts/bootstrap.sh

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export CCACHE_DIR=${CCACHE_DIR:-"$HOME/.cache/ccache"}
# Paths below the checkout are hashed relative to it, so clones in other folders share the cache.
export CCACHE_BASEDIR="$root"

t0=$(date +%s)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
t1=$(date +%s)
cmake --build "$build" --parallel "$jobs"
t2=$(date +%s)
t3=$(date +%s)
FUZZ_BUILD_DIR="$build-fuzz" bash scripts/run-fuzzers.sh
t4=$(date +%s)
echo "timings: configure $((t1 - t0))s, build $((t2 - t1))s, fuzzers $((t4 - t3))s (the test time is CTest's total below)"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 300
