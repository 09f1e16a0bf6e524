#!/usr/bin/env bash
# Runs a Qt program inside a weston of its own, as a Wayland client
# (QT_QPA_PLATFORM=wayland, no X display to fall back on). Exits 77, with the
# reason, only where weston cannot start; otherwise with the program's status.
#
# Where Xvfb and xdotool are there, weston runs in a window on an X server of
# its own, and KORIMARU_WAYLAND_KEYS_DISPLAY names that server: xdotool
# presses keys there that reach the compositor itself, as a user presses
# them. Otherwise weston runs headless, with no keyboard.
#
# The program's requests to the compositor are logged (WAYLAND_DEBUG) to the
# file KORIMARU_WAYLAND_LOG names, together with the rest of its error
# output, so that it can check what the compositor was told.
#
# With --no-qt-title-bars, the program runs with Qt's own title bars turned
# off (QT_WAYLAND_DISABLE_WINDOWDECORATION=1, as users set it session-wide):
# on weston, which draws none either, its windows then have no title bar.
#
#   run_wayland_test.sh [--no-qt-title-bars] PROGRAM [ARGS...]
set -uo pipefail

title_bars=(-u QT_WAYLAND_DISABLE_WINDOWDECORATION)
if [ "${1-}" = --no-qt-title-bars ]; then
  title_bars=(QT_WAYLAND_DISABLE_WINDOWDECORATION=1)
  shift
fi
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
xvfb_pid=""
finish() {
  for pid in "$weston_pid" "$xvfb_pid"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  rm -rf "$runtime"
}
trap finish EXIT

keys_display=""
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  # Xvfb picks a display number no one uses and writes it to the pipe.
  mkfifo "$runtime/displayfd"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$runtime/displayfd" \
    >"$runtime/xvfb.log" 2>&1 &
  xvfb_pid=$!
  if read -r -t 20 number <"$runtime/displayfd" && [ -n "$number" ]; then
    keys_display=:$number
  else
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    echo "Xvfb did not start; weston runs headless, without a keyboard"
  fi
fi

socket=korimaru-test
# start_weston BACKEND [OPTIONS...]: starts weston, true once its socket is
# there. Its own runtime folder and configuration: nothing of a desktop the
# test runs on is touched, and nothing of it changes the compositor.
start_weston() {
  local backend=$1
  shift
  DISPLAY=$keys_display XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$runtime \
    weston --backend="$backend" "$@" --socket="$socket" --idle-time=0 \
    --width=1024 --height=768 --log="$runtime/weston.log" >/dev/null 2>&1 &
  weston_pid=$!
  for _ in $(seq 250); do
    [ -S "$runtime/$socket" ] && return 0
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.04
  done
  echo "weston ($backend) did not start; its log:"
  sed 's/^/    /' "$runtime/weston.log" 2>/dev/null
  kill "$weston_pid" 2>/dev/null
  wait "$weston_pid" 2>/dev/null
  weston_pid=""
  return 1
}

if [ -n "$keys_display" ] && ! start_weston x11-backend.so --use-pixman; then
  keys_display=""
fi
if [ -z "$weston_pid" ]; then
  start_weston headless-backend.so || skip "weston (headless backend) did not start"
fi
if [ -n "$keys_display" ]; then
  # Keys go to the X window under the pointer: weston's, which fills the
  # screen.
  DISPLAY=$keys_display timeout 10 xdotool mousemove 512 400
fi

status=0
log=$runtime/client.log
env -u DISPLAY -u QT_WAYLAND_SHELL_INTEGRATION "${title_bars[@]}" \
  XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
  WAYLAND_DEBUG=client KORIMARU_WAYLAND_LOG="$log" KORIMARU_WAYLAND_KEYS_DISPLAY="$keys_display" \
  timeout -k 5 90 "$program" "$@" 2>"$log" || status=$?
# The program's own error output, without the protocol's lines.
grep -av '^\[ *[0-9.]*\] ' "$log"
if [ "$status" -ne 0 ]; then
  echo "the program ended with status $status; weston's log:"
  sed 's/^/    /' "$runtime/weston.log"
fi
exit "$status"
