#!/usr/bin/env bash
# Sets up, builds and runs every test. Used by the README's test command and by CI.
# The build is the quick-to-compile "Check" build (see the top CMakeLists.txt); BUILD_TYPE picks
# another one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD_DIR:-"$root/build"}
build_type=${BUILD_TYPE:-Check}
jobs=$(nproc)

bash scripts/bootstrap.sh

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export CCACHE_DIR=${CCACHE_DIR:-"$HOME/.cache/ccache"}
# Paths below the checkout are hashed relative to it, so clones in other folders share the cache.
export CCACHE_BASEDIR="$root"
# The precompiled headers are found through an -include of the header, which ccache hashes by its
# time stamp and the .gch by content only when told to.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

timings=()
# measure <label> <command...>: runs the command and notes its wall time and the CPU time (user +
# sys) of everything it ran.
measure() {
  local label=$1 file wall user sys
  shift
  file=$(mktemp)
  { TIMEFORMAT='%R %U %S'; time "$@" 2>&3; } 3>&2 2>"$file"
  read -r wall user sys <"$file"
  rm -f "$file"
  timings+=("$(awk -v l="$label" -v w="$wall" -v u="$user" -v s="$sys" \
    'BEGIN { printf "%s: %.0f s wall, %.0f s CPU (user %.0f + sys %.0f)", l, w, u + s, u, s }')")
}

measure configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
measure build cmake --build "$build" --parallel "$jobs"
measure fuzzers env FUZZ_BUILD_DIR="$build-fuzz" bash scripts/run-fuzzers.sh
echo "timings ($jobs cores):"
printf '  %s\n' "${timings[@]}"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 300
