#!/usr/bin/env bash
# The main job: builds the system and runs what there is to run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
build=${BUILD_DIR:-build}
export CCACHE_BASEDIR="$(pwd)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"
if [ -x "$build/tools/standin/standin" ]; then
  exec "$build/tools/standin/standin" --fixtures tools/standin/fixtures/demo-venue "$@"
fi
echo "Built the platform kit and client libraries. The display application does not exist yet;"
echo "run 'bash scripts/test.sh' to exercise what is built."
