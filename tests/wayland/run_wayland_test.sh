#!/usr/bin/env bash
# Runs a Qt program inside a headless weston of its own, as a Wayland client
# (QT_QPA_PLATFORM=wayland, no X display to fall back on). Exits 77, with the
# reason, only where weston cannot start; otherwise with the program's status.
#
# The program's requests to the compositor are logged (WAYLAND_DEBUG) to the
# file KORIMARU_WAYLAND_LOG names, together with the rest of its error
# output, so that it can check what the compositor was told.
#
#   run_wayland_test.sh PROGRAM [ARGS...]
set -uo pipefail

program=$1
shift
skip() {
  echo "SKIP: $*"
  exit 77
}

command -v weston >/dev/null || skip "weston is not installed (the scripts install it)"

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=""
finish() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
  fi
  rm -rf "$runtime"
}
trap finish EXIT

socket=korimaru-test
# Its own runtime folder and configuration: nothing of a desktop the test
# runs on is touched, and nothing of it changes the compositor.
XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$runtime \
  weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
  --width=1024 --height=768 --log="$runtime/weston.log" >/dev/null 2>&1 &
weston_pid=$!

for _ in $(seq 250); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.04
done
if [ ! -S "$runtime/$socket" ]; then
  echo "weston's log:"
  sed 's/^/    /' "$runtime/weston.log" 2>/dev/null
  skip "weston (headless backend) did not start"
fi

status=0
log=$runtime/client.log
env -u DISPLAY -u QT_WAYLAND_DISABLE_WINDOWDECORATION -u QT_WAYLAND_SHELL_INTEGRATION \
  XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
  WAYLAND_DEBUG=client KORIMARU_WAYLAND_LOG="$log" "$program" "$@" 2>"$log" || status=$?
# The program's own error output, without the protocol's lines.
grep -av '^\[ *[0-9.]*\] ' "$log"
if [ "$status" -ne 0 ]; then
  echo "the program ended with status $status; weston's log:"
  sed 's/^/    /' "$runtime/weston.log"
fi
exit "$status"
