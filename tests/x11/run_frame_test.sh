#!/usr/bin/env bash
# The main window under an X window manager (openbox) with a large desktop
# font (16 pt), on a screen barely taller than the window grows: its frame,
# title bar included, stands on the screen. The window manager frames a window
# only as it maps it, so a window centred on its own size before then had its
# title bar pushed above the screen's top. Exits 77, with the reason, only
# where Xvfb, openbox or xwininfo are missing or do not start.
#
#   run_frame_test.sh PROGRAM   (tests/atspi/atspi_window_program)
set -uo pipefail

program=$1
skip() {
  echo "SKIP: $*"
  exit 77
}
for tool in Xvfb openbox xwininfo; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (the scripts install it)"
done

runtime=$(mktemp -d)
pids=()
finish() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$runtime"
}
trap finish EXIT

mkfifo "$runtime/displayfd"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x900x24 3>"$runtime/displayfd" \
  >"$runtime/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 number <"$runtime/displayfd" && [ -n "$number" ] || skip "Xvfb did not start"
export DISPLAY=:$number QT_QPA_PLATFORM=xcb QT_FONT_DPI=160 XDG_RUNTIME_DIR=$runtime
unset WAYLAND_DISPLAY
openbox >"$runtime/openbox.log" 2>&1 &
pids+=($!)
# openbox owns the screen's window manager selection once it runs.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || skip "openbox did not start"

mkfifo "$runtime/commands"
"$program" <"$runtime/commands" >"$runtime/program.log" 2>&1 &
pids+=($!)
exec 4>"$runtime/commands"

# The frame: the top-level window that holds the main window (openbox
# reparents it), as "WIDTHxHEIGHT+X+Y".
frame() {
  xwininfo -root -tree 2>/dev/null | awk '
    /^     0x/ { outer = $0 }
    /^        0x[0-9a-f]+ "korimaru": \(/ { print outer; exit }' |
    grep -o '[0-9]*x[0-9]*+-\?[0-9]*+-\?[0-9]*' | head -1
}
seen=""
for _ in $(seq 100); do
  seen=$(frame)
  [ -n "$seen" ] && break
  sleep 0.1
done
[ -n "$seen" ] || { echo "FAIL: the main window's frame never showed"; cat "$runtime/program.log"; exit 1; }
# Settled: the window may move once its frame is known.
sleep 1
seen=$(frame)
echo "quit" >&4
read -r width height x y < <(sed 's/[x+]/ /g' <<<"$seen")
echo "frame ${width}x${height} at $x,$y on 1280x900"
if [ "$y" -lt 0 ] || [ "$x" -lt 0 ] || [ $((y + height)) -gt 900 ] || [ $((x + width)) -gt 1280 ]; then
  echo "FAIL: the frame does not stand on the screen"
  exit 1
fi
echo "PASS"
