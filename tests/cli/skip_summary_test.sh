#!/usr/bin/env bash
# scripts/test ends with the tests each ctest run skipped, each with its
# reason: a Google Test skip and a test script's exit 77 (ctest counts each as
# skipped) and a skipped case of a Qt test (ctest counts that program as passed
# and says nothing). A small ctest project of tests that print what such tests
# print gives a log written by ctest itself, which the summary is fed.
#
#   skip_summary_test.sh PATH-TO-REPOSITORY
set -uo pipefail

repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$repo/scripts/lib/skipped.sh"

mkdir -p "$work/src"
cat >"$work/src/gtest_skip.sh" <<'OUT'
echo '[ RUN      ] StartupSettings.FileOfAnotherUser'
echo '/src/tests/unit/startup_settings_test.cpp:480: Skipped'
echo 'giving a file to another user'
echo 'needs the superuser'
echo ''
echo '[  SKIPPED ] StartupSettings.FileOfAnotherUser (0 ms)'
OUT
cat >"$work/src/qt_skip.sh" <<'OUT'
echo '********* Start testing of AccessTest *********'
echo 'PASS   : AccessTest::initTestCase()'
echo 'SKIP   : AccessTest::spoken(orca) no AT-SPI bus here'
echo '   Loc: [/src/tests/gui/access_test.cpp(42)]'
echo 'PASS   : AccessTest::cleanupTestCase()'
echo 'Totals: 2 passed, 0 failed, 1 skipped, 0 blacklisted, 3ms'
OUT
cat >"$work/src/script_skip.sh" <<'OUT'
echo 'SKIP: weston is not installed (the scripts install it)'
exit 77
OUT
cat >"$work/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(skips NONE)
enable_testing()
add_test(NAME StartupSettings.FileOfAnotherUser COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/gtest_skip.sh)
set_tests_properties(StartupSettings.FileOfAnotherUser PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME access_test COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/qt_skip.sh)
add_test(NAME wayland_windows COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/script_skip.sh)
set_tests_properties(wayland_windows PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME plain_test COMMAND sh -c "echo all well")
CMAKE

source "$(dirname "${BASH_SOURCE[0]}")/check.sh"

check "no log yet: nothing said" "$(report_skipped "$work/build")" ""

cmake -S "$work/src" -B "$work/build" >/dev/null || exit 1
ctest --test-dir "$work/build" >/dev/null || exit 1
check "every skip named with its reason" "$(report_skipped "$work/build")" \
  "build: 3 tests skipped:
  StartupSettings.FileOfAnotherUser: giving a file to another user needs the superuser
  access_test: AccessTest::spoken(orca) no AT-SPI bus here
  wayland_windows: weston is not installed (the scripts install it)"

ctest --test-dir "$work/build" -R plain_test >/dev/null || exit 1
check "a run without skips says so" "$(report_skipped "$work/build")" "build: no test skipped."

[ "$failures" -eq 0 ]
