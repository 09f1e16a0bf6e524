#!/usr/bin/env bash
# The manual pages as the build writes them: groff lays out every line at the
# terminal widths man uses (80 and 60 columns) without a warning (a Japanese
# sentence has no blank for groff to break it at, and a line too long to
# break runs past the screen's edge), and each lists the options
# `korimaru --help` lists, in its order, with the same arguments.
#
#   man_pages_test.sh BUILD-DIR PATH-TO-KORIMARU
set -uo pipefail

build=$1 korimaru=$2
source "$(dirname "${BASH_SOURCE[0]}")/check.sh"

# The options of `korimaru --help`: each line of two blanks and a dash, up to
# the two blanks before its description.
help_options=$(env -u DISPLAY -u WAYLAND_DISPLAY "$korimaru" --help 2>&1 |
  sed -n 's/^  \(-[^ ]*\(, -[^ ]*\)\?\( [^ ]\+\)\?\)\( .*\)\?$/\1/p')

for page in man/korimaru.1 man/ja/korimaru.1; do
  for width in 80 60; do
    # As man lays it out for MANWIDTH=$width.
    warnings=$(groff -K utf8 -mandoc -Tutf8 -rLL=$((width - 2))n -rLT=$((width - 2))n -ww \
      "$build/data/$page" 2>&1 >/dev/null)
    check "$page at $width columns: no warning from groff" "$warnings" ""
  done
  # Each option's tag: the line after .TP in the options' section, the
  # escapes and quotes of the macros taken out.
  man_options=$(awk '/^\.SH/ { options = ($2 == "OPTIONS" || $2 == "オプション"); next }
      options && tag { print; tag = 0; next }
      options && /^\.TP/ { tag = 1 }' "$build/data/$page" |
    sed 's/^\.[A-Z]* //; s/\\//g; s/"//g; s/ , /, /; s/  */ /g')
  check "$page lists the options of --help" "$man_options" "$help_options"
done

[ "$failures" -eq 0 ]
