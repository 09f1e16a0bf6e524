#!/usr/bin/env bash
# korimaru installed (`cmake --install` into a scratch DESTDIR, laid out as the
# package lays it out) finds the system's settings file from its own folder:
# pointed by that file at the local start-up server, the installed program
# reaches its main window (offscreen; KORIMARU_QUIT_WHEN_READY ends it there),
# and a file another user could change is refused with its reason.
#
#   installed_program_test.sh BUILD-DIR SERVER VERSION FULL-BINDIR FULL-SYSCONFDIR
set -uo pipefail

build=$1 server=$2 version=$3 bindir=$4 sysconfdir=$5
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $1"
  [ -f "$work/out" ] && sed 's/^/    /' "$work/out"
  failures=$((failures + 1))
}

chmod 755 "$work"
root="$work/root"
(umask 022 && DESTDIR="$root" cmake --install "$build" >"$work/out" 2>&1) || {
  fail "cmake --install into $root"
  exit 1
}
korimaru="$root$bindir/korimaru"
ini="$root$sysconfdir/korimaru/korimaru.ini"
[ -x "$korimaru" ] && echo "ok: the program installed" || fail "no program at $korimaru"
[ -f "$ini" ] && echo "ok: the system's settings file installed" || fail "no settings file at $ini"

got=$("$korimaru" --version 2>&1)
[ "$got" = "korimaru $version" ] && echo "ok: --version without a display" ||
  fail "--version printed '$got', not 'korimaru $version'"

"$server" --port 0 --port-file "$work/port" >/dev/null &
server_pid=$!
for _ in $(seq 500); do
  [ -s "$work/port" ] && break
  sleep 0.02
done
[ -s "$work/port" ] || {
  fail "the local start-up server did not start"
  exit 1
}
base="http://127.0.0.1:$(cat "$work/port")"
cat >"$ini" <<INI
page = $base/korimaru/
clock_site1 = $base/site1/
clock_site2 = $base/site2/
clock_site3 = $base/site3/
clock_site4 = $base/ja-jp
allow_plain_http = true
INI

# As installed, the program and its settings file are the superuser's and an
# ordinary user runs them: run as root, the test starts the program as the
# user nobody. Its lock is in the home folder the password database gives
# (for nobody, none: a folder in /tmp); the tests that start a korimaru of
# that user take the home folder in turn where there is one.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --reset-env)
fi
mkdir -m 700 "$work/home"
[ "$(id -u)" -eq 0 ] && chown 65534:65534 "$work/home"
home=$(getent passwd "$([ "$(id -u)" -eq 0 ] && echo 65534 || id -u)" | cut -d: -f6)
take_home=()
[ -d "$home" ] && take_home=(flock "$home")
# start ENVIRONMENT...: the installed program in Japan's time zone (the clock
# sites' Date is Japan time), with no option; a hang is cut short.
start() {
  local status=0
  "${as_user[@]}" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TZ=JST-9 \
    HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_RUNTIME_DIR="$work/home" "$@" \
    "${take_home[@]}" timeout 60 "$korimaru" >"$work/out" 2>&1 || status=$?
  return "$status"
}

if start QT_QPA_PLATFORM=offscreen KORIMARU_QUIT_WHEN_READY=1; then
  echo "ok: the installed program reached its main window through $sysconfdir/korimaru/korimaru.ini"
else
  fail "the installed program did not reach its main window (status $?)"
fi

# shared_group: a group of the user the program runs as that other accounts
# may share, so not the user's private group (which may write the user's own
# files): for nobody (the user when run as root), nogroup; else any group of
# the user's but a primary group named after the user. None where the user has
# only a private group.
shared_group() {
  if [ "$(id -u)" -eq 0 ]; then
    echo 65534
    return
  fi
  local group
  for group in $(id -G); do
    if [ "$group" != "$(id -g)" ] || [ "$(getent group "$group" | cut -d: -f1)" != "$(id -un)" ]; then
      echo "$group"
      return
    fi
  done
}

# A settings file another user could change could send korimaru anywhere:
# refused, on the terminal (no display named, so no message box waits).
refused() {
  if start; then
    fail "a settings file $1 was read"
  elif grep -qF "$ini: 設定ファイルを読み込めません。このファイルには他のユーザーも書き込めます" "$work/out"; then
    echo "ok: a settings file $1 is refused with its reason"
  else
    fail "a settings file $1: not the expected refusal"
  fi
}
group=$(shared_group)
if [ -n "$group" ]; then
  chgrp "$group" "$ini" && chmod 664 "$ini" && refused "that a group other accounts share may write"
else
  # The summary of skipped tests lists this line as it lists a Qt test's.
  echo "SKIP   : a settings file that a group other accounts share may write: $(id -un) is in no such group"
fi
chmod 646 "$ini" && refused "that others may write"

[ "$failures" -eq 0 ]
