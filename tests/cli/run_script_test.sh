#!/usr/bin/env bash
# scripts/run builds only what it runs (korimaru and, offline, the local
# start-up server), never the tests or benchmarks, then starts korimaru against
# the local server. It asks for the packages in one query and configures only
# a build folder that is not configured yet or has lost its build file or its
# CMake cache. Runs a copy of the scripts with cmake, dpkg-query and the two
# programs replaced by stand-ins that record what they were asked.
#
#   run_script_test.sh PATH-TO-REPOSITORY
set -uo pipefail

repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

root="$work/root"
mkdir -p "$root/scripts/lib" "$work/bin"
cp "$repo/scripts/run" "$root/scripts/run"
cp "$repo/scripts/lib/common.sh" "$root/scripts/lib/common.sh"

# Every package counts as installed; each query is recorded.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
echo query >>"$RUN_TEST_LOG/dpkg-query"
for arg in "$@"; do
  case $arg in
  -*) ;;
  *) echo "$arg install ok installed" ;;
  esac
done
STUB

# cmake records its arguments; a configuration writes the build file and the
# cache, a build makes the two programs as stand-ins: korimaru records its
# arguments, the server writes its port file and waits.
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$RUN_TEST_LOG/cmake"
if [ "$1" = -S ]; then
  mkdir -p "$4"
  touch "$4/build.ninja" "$4/CMakeCache.txt"
fi
if [ "$1" = --build ]; then
  mkdir -p "$2/src" "$2/tools/startup-server"
  cat >"$2/src/korimaru" <<'PROGRAM'
#!/usr/bin/env bash
echo "$*" >"$RUN_TEST_LOG/korimaru"
PROGRAM
  cat >"$2/tools/startup-server/korimaru-startup-server" <<'PROGRAM'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do
  [ "$1" = --port-file ] && echo 4711 >"$2"
  shift
done
exec sleep 60
PROGRAM
  chmod +x "$2/src/korimaru" "$2/tools/startup-server/korimaru-startup-server"
fi
STUB
chmod +x "$work/bin/dpkg-query" "$work/bin/cmake"

# check NAME ACTUAL EXPECTED
check() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1"
    echo "    got:      $2"
    echo "    expected: $3"
    failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}

# run_case NAME ONLINE [KEEP]: runs the copied scripts/run with
# KORIMARU_ONLINE=ONLINE, in a new build folder unless KEEP is given.
run_case() {
  local log="$work/log-$1"
  mkdir -p "$log"
  [ $# -gt 2 ] || rm -rf "$root/build"
  PATH="$work/bin:$PATH" RUN_TEST_LOG="$log" KORIMARU_ONLINE=$2 \
    "$root/scripts/run" --timeout-ms 100 >"$log/out" 2>&1
  check "$1: scripts/run succeeds" "$?" 0
}

run_case offline 0
log="$work/log-offline"
check "offline: configured once, then only korimaru and the server built" "$(cat "$log/cmake")" \
  "-S $root -B $root/build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
--build $root/build --parallel $(nproc) --target korimaru korimaru-startup-server"
base="http://127.0.0.1:4711"
check "offline: korimaru pointed at the local server" "$(cat "$log/korimaru")" \
  "--allow-plain-http --page $base/korimaru/ --clock-sites $base/site1/,$base/site2/,$base/site3/,$base/ja-jp --timeout-ms 100"

check "offline: the packages asked for in one query" "$(cat "$log/dpkg-query")" query

run_case again 0 keep
log="$work/log-again"
check "again: a configured build folder is not configured again" "$(cat "$log/cmake")" \
  "--build $root/build --parallel $(nproc) --target korimaru korimaru-startup-server"

# A build folder that lost one of the two (an interrupted configuration, a
# cleaning by hand) is configured again: the build tool cannot do it alone.
for lost in CMakeCache.txt build.ninja; do
  rm "$root/build/$lost"
  run_case "lost-$lost" 0 keep
  log="$work/log-lost-$lost"
  check "lost $lost: configured again, then built" "$(cat "$log/cmake")" \
    "-S $root -B $root/build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
--build $root/build --parallel $(nproc) --target korimaru korimaru-startup-server"
done

run_case online 1
log="$work/log-online"
check "online: only korimaru built" "$(tail -n 1 "$log/cmake")" \
  "--build $root/build --parallel $(nproc) --target korimaru"
check "online: korimaru with its own settings" "$(cat "$log/korimaru")" "--timeout-ms 100"

[ "$failures" -eq 0 ]
