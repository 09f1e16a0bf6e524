#!/usr/bin/env bash
# Runs atspi_test.py against PROGRAM on a private session bus (with the
# accessibility bus it starts on demand) and an Xvfb of its own, with Qt's
# AT-SPI bridge on. Exits 77, with the reason, only where the bus or the X
# server cannot start.
#
#   run_atspi_test.sh PROGRAM
set -uo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)
skip() {
  echo "SKIP: $*"
  exit 77
}

command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (the scripts install dbus)"
command -v Xvfb >/dev/null || skip "Xvfb is not installed (the scripts install xvfb)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed (the scripts install it)"
# The system's Python, which the Debian package of pyatspi serves (not one
# that a user's PATH may put first).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed (the scripts install it)"

if [ "${KORIMARU_ATSPI_INNER:-}" != 1 ]; then
  # A session bus of its own: nothing of a desktop the test runs on is
  # touched, and no screen reader of it hears the test.
  KORIMARU_ATSPI_INNER=1 exec dbus-run-session -- bash "$0" "$@"
fi

runtime=$(mktemp -d)
xvfb_pid=""
finish() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$runtime"
}
trap finish EXIT

mkfifo "$runtime/displayfd"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$runtime/displayfd" \
  >"$runtime/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 number <"$runtime/displayfd" && [ -n "$number" ] || skip "Xvfb did not start"

# The accessibility bus, started the way a desktop starts it.
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.a11y.Bus.GetAddress >/dev/null 2>&1 || skip "the accessibility bus did not start"

export DISPLAY=:$number QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
export XDG_RUNTIME_DIR=$runtime
unset WAYLAND_DISPLAY
timeout -k 5 90 "$python" "$here/atspi_test.py" "$program"
