#!/usr/bin/env bash
# korimaru on a terminal without a display: --help, mistakes in the options or
# the settings, and a plain start are all answered in Japanese on the terminal,
# never by Qt ending the program because it finds no window system. So is a
# start where a window system is named but none answers there.
#
#   korimaru_without_display_test.sh PATH-TO-KORIMARU
set -uo pipefail

korimaru=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run_in ENVIRONMENT EXPECTED-STATUS EXPECTED-TEXT ARGS...: runs korimaru with
# no window system named but for ENVIRONMENT (VAR=VALUE words, or "") and
# checks its exit status and that its output holds the text.
run_in() {
  local environment=$1 expected_status=$2 expected_text=$3
  shift 3
  local status=0
  # shellcheck disable=SC2086 # ENVIRONMENT is a list of words
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" \
    $environment "$korimaru" "$@" >"$work/out" 2>&1 || status=$?
  if [ "$status" -ne "$expected_status" ] || ! grep -qF -- "$expected_text" "$work/out"; then
    echo "FAIL: $environment korimaru $* -> status $status (expected $expected_status), output:"
    sed 's/^/    /' "$work/out"
    echo "    (expected to hold: $expected_text)"
    failures=$((failures + 1))
  else
    echo "ok: $environment korimaru $*"
  fi
}

run() {
  run_in "" "$@"
}

mkdir -m 700 "$work/runtime"

printf 'page = https://example.jp/korimaru/\nallow_plain_http = maybe\n' >"$work/bad.ini"

run 0 "--clock-sites U1,U2,U3,U4" --help
run 0 "使い方: korimaru" -h
run 2 "不明なオプションです: --frobnicate" --frobnicate
run 2 "--timeout-ms には1から600000までの整数を指定してください。" --timeout-ms 0
run 1 "$work/bad.ini: 2行目: allow_plain_http には true か false を指定してください。" \
  --settings "$work/bad.ini"
run 1 "$work/missing.ini: 設定ファイルを読み込めません。" --settings "$work/missing.ini"
run 1 "page は他のマシンを指す http:// のアドレスです。" \
  --allow-plain-http --page "http://127.0.0.1:80@other.example/korimaru/"
# Settings that are fine: the start itself needs a display, and says so.
run 1 "画面に接続できないため起動できません。" --timeout-ms 100

# A window system named where none answers (a Wayland socket or an X display
# that is not there), or a platform plugin that is not installed: korimaru's
# own message, not Qt's abort, and it names what failed.
nobody=$work/runtime/no-compositor
cannot="画面に接続できないため起動できません。"
while IFS='|' read -r environment reason; do
  run_in "$environment" 1 "$cannot" --timeout-ms 100
  run_in "$environment" 1 "$reason" --timeout-ms 100
  if grep -qF "qt6-wayland" "$work/out" && [[ $reason != *qt6-wayland* ]]; then
    echo "FAIL: $environment: qt6-wayland advised though it is installed"
    failures=$((failures + 1))
  fi
done <<CASES
WAYLAND_DISPLAY=$nobody|（Wayland のソケット $nobody に接続できませんでした、DISPLAY がないため X11 の画面に接続できませんでした）。
QT_QPA_PLATFORM=wayland|（Wayland のソケット $work/runtime/wayland-0 に接続できませんでした）。
QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$nobody|（Wayland のソケット $nobody に接続できませんでした）。
DISPLAY=:9797|（X11 の画面 DISPLAY=:9797 に接続できませんでした）。
QT_QPA_PLATFORM=xcb DISPLAY=:9797|（X11 の画面 DISPLAY=:9797 に接続できませんでした）。
QT_QPA_PLATFORM=no-such-platform|（表示プラグイン「no-such-platform」（QT_QPA_PLATFORM=no-such-platform）がインストールされていません）。
QT_QPA_PLATFORM=wayland-brcm|（表示プラグイン「wayland-brcm」（QT_QPA_PLATFORM=wayland-brcm）がインストールされていません）。
CASES
# The settings' mistake comes first, then the same message instead of the box.
run_in "WAYLAND_DISPLAY=$nobody" 1 "設定に誤りがあるため起動できません。" --settings "$work/bad.ini"

[ "$failures" -eq 0 ]
