#!/usr/bin/env bash
# scripts/run builds only what it runs (korimaru and, offline, the local
# start-up server), never the tests or benchmarks, then starts korimaru against
# the local server, in Japan's time zone whether online or not. It asks for the
# packages in one query and configures only a build folder that is not
# configured yet, has lost its build file or its CMake cache, or whose cache
# CMake cannot load (that one afresh), with the options scripts/test uses, so
# the two never compile a file twice. Runs a copy of the scripts with cmake,
# dpkg-query and the two programs replaced by stand-ins that record what they
# were asked.
#
#   run_script_test.sh PATH-TO-REPOSITORY
set -uo pipefail

repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/check.sh"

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
# As CMake does, a configuration stops at a cache it cannot load, unless it
# starts afresh.
fresh=0
[ "$1" = --fresh ] && fresh=1 && shift
if [ "$1" = -S ]; then
  mkdir -p "$4"
  if [ -e "$4/CMakeCache.txt" ] && [ $fresh = 0 ] &&
    ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$4/CMakeCache.txt"; then
    echo "CMake Error: could not load cache" >&2
    exit 1
  fi
  rm -rf "$4/CMakeCache.txt"
  touch "$4/build.ninja"
  echo 'CMAKE_GENERATOR:INTERNAL=Ninja' >"$4/CMakeCache.txt"
fi
if [ "$1" = --build ]; then
  mkdir -p "$2/src" "$2/tools/startup-server"
  cat >"$2/src/korimaru" <<'PROGRAM'
#!/usr/bin/env bash
echo "$*" >"$RUN_TEST_LOG/korimaru"
echo "${TZ-unset}" >"$RUN_TEST_LOG/korimaru-tz"
PROGRAM
  cat >"$2/tools/startup-server/korimaru-startup-server" <<'PROGRAM'
#!/usr/bin/env bash
printf '[%s]' "$@" >"$RUN_TEST_LOG/server"
echo "korimaru-startup-server: listening on http://127.0.0.1:4711/"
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

# run_case NAME ONLINE [KEEP]: runs the copied scripts/run with
# KORIMARU_ONLINE=ONLINE, in a new build folder unless KEEP is given, in
# Coordinated Universal Time; the variables in RUN_ENV (NAME=VALUE words) are
# set as well.
RUN_ENV=()
run_case() {
  local log="$work/log-$1"
  mkdir -p "$log"
  [ $# -gt 2 ] || rm -rf "$root/build"
  env -u KORIMARU_TZ -u KORIMARU_NOTICE -u KORIMARU_JOBS -u CMAKE_BUILD_PARALLEL_LEVEL TZ=UTC PATH="$work/bin:$PATH" RUN_TEST_LOG="$log" \
    KORIMARU_ONLINE="$2" "${RUN_ENV[@]}" "$root/scripts/run" --timeout-ms 100 >"$log/out" 2>&1
  check "$1: scripts/run succeeds" "$?" 0
}

# The options scripts/test configures build/ with: the same here, so that
# neither script compiles what the other one did.
options="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORIMARU_WERROR=ON -DCMAKE_INSTALL_PREFIX=/usr"
grep -qF 'configure_and_build "$build" "${MAIN_BUILD_OPTIONS[@]}"' "$repo/scripts/test"
check "scripts/test configures build/ with the same options" "$?" 0

run_case offline 0
log="$work/log-offline"
check "offline: configured once, then only korimaru and the server built" "$(cat "$log/cmake")" \
  "-S $root -B $root/build -G Ninja $options
--build $root/build --parallel $(nproc) --target korimaru korimaru-startup-server"
base="http://127.0.0.1:4711"
check "offline: korimaru pointed at the local server" "$(cat "$log/korimaru")" \
  "--allow-plain-http --page $base/korimaru/ --clock-sites $base/site1/,$base/site2/,$base/site3/,$base/ja-jp --timeout-ms 100"
check "offline: korimaru in Japan's time zone" "$(cat "$log/korimaru-tz")" JST-9
check "offline: the server's listening line kept off the terminal" \
  "$(grep -c 'listening on' "$log/out")" 0
check "offline: no notice unless asked for" "$(grep -c -F '[--notice]' "$log/server")" 0

# KORIMARU_NOTICE set but empty: the page carries an empty notice.
RUN_ENV=(KORIMARU_NOTICE=)
run_case empty-notice 0
RUN_ENV=()
check "empty notice: passed on to the server" \
  "$(grep -o -F '[--notice][]' "$work/log-empty-notice/server")" "[--notice][]"

check "offline: the packages asked for in one query" "$(cat "$log/dpkg-query")" query

run_case again 0 keep
log="$work/log-again"
check "again: a configured build folder is not configured again" "$(cat "$log/cmake")" \
  "--build $root/build --parallel $(nproc) --target korimaru korimaru-startup-server"

# A cache CMake cannot load (empty, garbled, or another generator's) stops
# CMake with a terse message: the folder is configured afresh instead.
for damage in empty garbled other-generator; do
  case $damage in
  empty) : >"$root/build/CMakeCache.txt" ;;
  garbled) printf 'garbage\n\0\377\n' >"$root/build/CMakeCache.txt" ;;
  other-generator) echo 'CMAKE_GENERATOR:INTERNAL=Unix Makefiles' >"$root/build/CMakeCache.txt" ;;
  esac
  run_case "damaged-$damage" 0 keep
  log="$work/log-damaged-$damage"
  check "$damage cache: configured afresh, then built" "$(cat "$log/cmake")" \
    "--fresh -S $root -B $root/build -G Ninja $options
--build $root/build --parallel $(nproc) --target korimaru korimaru-startup-server"
  check "$damage cache: said so" "$(grep -c 'CMakeCache.txt is damaged' "$log/out")" 1
done

# A build folder that lost one of the two (an interrupted configuration, a
# cleaning by hand) is configured again: the build tool cannot do it alone.
for lost in CMakeCache.txt build.ninja; do
  rm "$root/build/$lost"
  run_case "lost-$lost" 0 keep
  log="$work/log-lost-$lost"
  check "lost $lost: configured again, then built" "$(cat "$log/cmake")" \
    "-S $root -B $root/build -G Ninja $options
--build $root/build --parallel $(nproc) --target korimaru korimaru-startup-server"
done

run_case online 1
log="$work/log-online"
check "online: only korimaru built" "$(tail -n 1 "$log/cmake")" \
  "--build $root/build --parallel $(nproc) --target korimaru"
check "online: korimaru with its own settings" "$(cat "$log/korimaru")" "--timeout-ms 100"
# korimaru compares the PC's clock with Japan time: online too, on a machine
# in another zone, it must see the clock as Japan shows it.
check "online: korimaru in Japan's time zone" "$(cat "$log/korimaru-tz")" JST-9
RUN_ENV=(KORIMARU_TZ=Asia/Tokyo)
run_case online-tz 1
RUN_ENV=()
check "online: KORIMARU_TZ chooses the zone" "$(cat "$work/log-online-tz/korimaru-tz")" Asia/Tokyo

# KORIMARU_JOBS (or CMake's own CMAKE_BUILD_PARALLEL_LEVEL) lowers the build's
# parallelism on a shared or small machine; KORIMARU_JOBS counts first.
for jobs in "KORIMARU_JOBS=3" "CMAKE_BUILD_PARALLEL_LEVEL=3" \
  "KORIMARU_JOBS=3 CMAKE_BUILD_PARALLEL_LEVEL=5"; do
  read -ra RUN_ENV <<<"$jobs"
  run_case "jobs-${jobs// /-}" 0 keep
  check "$jobs: the build runs 3 jobs" "$(tail -n 1 "$work/log-jobs-${jobs// /-}/cmake")" \
    "--build $root/build --parallel 3 --target korimaru korimaru-startup-server"
done
RUN_ENV=()

# A build folder holding what this user cannot write (a run as root left
# it): the script stops before the build, naming the folder, instead of the
# build tool's "Permission denied" half-way. The superuser can write anything,
# so only an ordinary user sees it.
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$root/build/blocked" && chmod 555 "$root/build/blocked"
  status=0
  env -u KORIMARU_JOBS PATH="$work/bin:$PATH" RUN_TEST_LOG="$work" "$root/scripts/run" \
    >"$work/blocked.out" 2>&1 || status=$?
  chmod 755 "$root/build/blocked"
  check "a folder it cannot write in build/: the script stops" "$status" 1
  check "a folder it cannot write in build/: it names the folder" \
    "$(grep -c -F "$root/build holds files you cannot write (such as $root/build/blocked)" "$work/blocked.out")" 1
else
  echo "SKIP   : a build folder holding what the user cannot write: the superuser can write anything"
fi

# An ordinary user on a machine without sudo (Debian's installer leaves it
# out when given a root password) is told what to run as root instead of
# "sudo: command not found". Only the few programs the script needs before
# installing stand in the way, and no package counts as installed.
mkdir -p "$work/nosudo"
for program in dirname nproc awk grep; do
  ln -s "$(command -v "$program")" "$work/nosudo/$program"
done
printf '#!%s\necho 1000\n' "$BASH" >"$work/nosudo/id"
printf '#!%s\nexit 1\n' "$BASH" >"$work/nosudo/dpkg-query"
chmod +x "$work/nosudo/id" "$work/nosudo/dpkg-query"
status=0
PATH="$work/nosudo" "$BASH" "$root/scripts/run" >"$work/nosudo.out" 2>&1 || status=$?
check "no sudo: the script stops" "$status" 1
check "no sudo: it says what to run as root" \
  "$(grep -c -F -e "no sudo to install them with: as root, run" -e "  apt-get install build-essential cmake" "$work/nosudo.out")" 2

[ "$failures" -eq 0 ]
