#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with its own unlocked gnome-keyring-daemon, in a
# throwaway home, so tests use a real Secret Service without touching anybody's keyring. When this
# script ends, however the command ended (failure, a signal, or this script being interrupted), the
# home is gone and so is every process of the session: the bus, the keyring daemon, the command.
set -euo pipefail
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "with-keyring: dbus-run-session or gnome-keyring-daemon is missing (run scripts/bootstrap.sh)" >&2
  exit 1
fi
scratch=$(mktemp -d)
session=

cleanup() {
  local status=$?
  trap - EXIT HUP INT TERM
  if [[ -n $session ]]; then
    # The keyring daemon forks away from the session and outlives the bus at times, but it stays
    # in the session's process group: one signal to the group reaches whatever is left.
    kill -TERM -- "-$session" 2>/dev/null || true
    wait "$session" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 -- "-$session" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$session" 2>/dev/null || true
  fi
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
       XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Not exec'd: this shell stays to clean up. Job control gives the session a process group of its
# own, and waiting in the background lets a signal to this script interrupt the wait.
set -m
dbus-run-session -- bash -c '
  printf "test-password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  exec "$@"' with-keyring "$@" &
session=$!
set +m
status=0
wait "$session" || status=$?
exit "$status"
