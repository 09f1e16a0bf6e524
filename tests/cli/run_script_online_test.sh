#!/usr/bin/env bash
# KORIMARU_ONLINE=1 scripts/run on a machine whose clock keeps Coordinated
# Universal Time: korimaru must still reach its main window against clock
# sites whose Date is right. The local start-up server stands for the web
# (its address given on the command line, as settings would give the web's),
# and the real korimaru runs offscreen; KORIMARU_QUIT_WHEN_READY ends it once
# the main window has opened. A copy of scripts/run is used, with dpkg-query
# and cmake replaced by stand-ins (the build being the real programs).
#
#   run_script_online_test.sh PATH-TO-REPOSITORY PATH-TO-KORIMARU PATH-TO-SERVER
set -uo pipefail

repo=$1 korimaru=$(realpath "$2") server=$3
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

root="$work/root"
mkdir -p "$root/scripts/lib" "$work/bin" "$work/home"
chmod 700 "$work/home"
cp "$repo/scripts/run" "$root/scripts/run"
cp "$repo/scripts/lib/common.sh" "$root/scripts/lib/common.sh"

cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
for arg in "$@"; do
  case $arg in
  -*) ;;
  *) echo "$arg install ok installed" ;;
  esac
done
STUB
# A configuration leaves a build folder CMake could use; the build puts the
# real korimaru in it.
cat >"$work/bin/cmake" <<STUB
#!/usr/bin/env bash
[ "\$1" = --fresh ] && shift
if [ "\$1" = -S ]; then
  mkdir -p "\$4"
  touch "\$4/build.ninja"
  echo 'CMAKE_GENERATOR:INTERNAL=Ninja' >"\$4/CMakeCache.txt"
fi
if [ "\$1" = --build ]; then
  mkdir -p "\$2/src"
  ln -sf "$korimaru" "\$2/src/korimaru"
fi
STUB
chmod +x "$work/bin/dpkg-query" "$work/bin/cmake"

# The web: the start-up page and the clock sites, with the right time.
"$server" --port 0 --port-file "$work/port" >/dev/null &
server_pid=$!
for _ in $(seq 500); do
  [ -s "$work/port" ] && break
  sleep 0.02
done
if [ ! -s "$work/port" ]; then
  echo "FAIL: the local start-up server did not start"
  exit 1
fi
base="http://127.0.0.1:$(cat "$work/port")"

# A hang (a message box nobody closes) is cut short.
status=0
env -u KORIMARU_TZ -u DISPLAY -u WAYLAND_DISPLAY TZ=UTC KORIMARU_ONLINE=1 \
  QT_QPA_PLATFORM=offscreen KORIMARU_QUIT_WHEN_READY=1 \
  HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_RUNTIME_DIR="$work/home" \
  PATH="$work/bin:$PATH" timeout 60 "$root/scripts/run" --allow-plain-http \
  --page "$base/korimaru/" --clock-sites "$base/a/,$base/b/,$base/c/,$base/ja-jp" \
  --timeout-ms 20000 >"$work/out" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: KORIMARU_ONLINE=1 scripts/run in UTC did not reach the main window" \
    "(status $status$([ "$status" -eq 124 ] && echo ", still waiting after 60 s")), output:"
  sed 's/^/    /' "$work/out"
  exit 1
fi
echo "ok: KORIMARU_ONLINE=1 scripts/run in UTC reaches the main window"
