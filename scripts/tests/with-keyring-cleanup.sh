#!/usr/bin/env bash
# Checks that scripts/with-keyring.sh leaves nothing behind: no temporary home and no process of its
# session (the keyring daemon above all), whether the command passes, fails or dies of a signal, and
# when the wrapper itself is terminated. Usage: with-keyring-cleanup.sh <keyring test binary>
set -euo pipefail
tests=${1:?usage: $0 <keyring test binary>}
wrapper=$(cd "$(dirname "$0")/.." && pwd)/with-keyring.sh
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failed=0

# Processes started inside a session whose temporary home lies under $1.
session_processes() {
  grep -lzs "^HOME=$1/" /proc/[0-9]*/environ | sed 's|^/proc/\([0-9]*\)/environ$|\1|' || true
}

# Runs the wrapper with TMPDIR set to a folder of its own, checks its exit status (a number, or
# "nonzero"), then that the folder is empty and no process of the session is left.
check() {
  local name=$1 expected=$2 status=0
  shift 2
  mkdir "$root/$name"
  TMPDIR="$root/$name" "$wrapper" "$@" >"$root/$name.log" 2>&1 || status=$?
  report "$name" "$expected" "$status"
}

report() {
  local name=$1 expected=$2 status=$3 left bad=0
  if [[ $expected == nonzero && $status -eq 0 ]] || [[ $expected != nonzero && $status -ne $expected ]]; then
    echo "FAIL $name: exit status $status, expected $expected"
    sed 's/^/    /' "$root/$name.log"
    bad=1
  fi
  if left=$(find "$root/$name" -mindepth 1 -maxdepth 1) && [[ -n $left ]]; then
    echo "FAIL $name: left behind $left"
    bad=1
  fi
  # Looked for at once: a daemon that outlived the wrapper may still go away by itself later.
  left=$(session_processes "$root/$name")
  if [[ -n $left ]]; then
    echo "FAIL $name: left running: $(ps -o pid=,comm= -p "${left//$'\n'/,}" | tr '\n' ' ')"
    # Ours to stop: each was started under this check's own folder.
    kill $left 2>/dev/null || true
    bad=1
  fi
  if [[ $bad -eq 0 ]]; then
    echo "ok   $name"
  else
    failed=1
  fi
}

check keyring-tests-pass 0 "$tests"
check command-fails 3 sh -c '"$1" >/dev/null && exit 3' sh "$tests"
check command-killed-by-a-signal nonzero sh -c '"$1" >/dev/null; kill -KILL $$' sh "$tests"

# The wrapper itself is terminated while its command runs.
mkdir "$root/wrapper-terminated"
TMPDIR="$root/wrapper-terminated" "$wrapper" sh -c 'touch "$HOME/started"; exec sleep 60' \
  >"$root/wrapper-terminated.log" 2>&1 &
wrapper_pid=$!
for _ in $(seq 300); do
  [[ -z $(find "$root/wrapper-terminated" -name started) ]] || break
  sleep 0.1
done
kill -TERM "$wrapper_pid"
status=0
wait "$wrapper_pid" || status=$?
report wrapper-terminated 143 "$status"

exit "$failed"
