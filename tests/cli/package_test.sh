#!/usr/bin/env bash
# scripts/package's package, made from the tests' own build: what it holds
# (the program stripped, its desktop entry, icons, software-centre entry,
# manual pages, licence and the system's settings file as a conffile; not the
# local start-up server), its version and dependencies, and that lintian,
# appstreamcli and desktop-file-validate find no fault in it.
#
#   package_test.sh PATH-TO-REPOSITORY BUILD-DIR VERSION
set -uo pipefail

repo=$1 build=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/check.sh"

source "$repo/scripts/lib/common.sh"
source "$repo/scripts/lib/package.sh"
set +e
# A build folder configured by hand may lack what the package needs; the one
# scripts/test and scripts/package configure has both.
skip() {
  echo "SKIP: $*"
  exit 77
}
prefix=$(cache_value "$build" CMAKE_INSTALL_PREFIX)
[ "$prefix" = /usr ] || skip "$build is configured for the prefix $prefix, and the package needs /usr"
[ -n "$(cache_value "$build" KORIMARU_RSVG_CONVERT | grep -v NOTFOUND)" ] ||
  skip "$build was configured without rsvg-convert (librsvg2-bin): no PNG icons to pack"
deb=$(build_deb "$build" "$work/dist") || {
  echo "FAIL: build_deb"
  exit 1
}
check "the file named after the version" "$(basename "$deb")" \
  "korimaru_${version}_$(dpkg --print-architecture).deb"

check "the files it holds" "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }')" \
  "-rw-r--r-- root/root ./etc/korimaru/korimaru.ini
-rwxr-xr-x root/root ./usr/bin/korimaru
-rw-r--r-- root/root ./usr/share/applications/korimaru.desktop
-rw-r--r-- root/root ./usr/share/doc/korimaru/README
-rw-r--r-- root/root ./usr/share/doc/korimaru/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/korimaru/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/korimaru.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/16x16/apps/korimaru.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/22x22/apps/korimaru.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/24x24/apps/korimaru.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/korimaru.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/korimaru.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/korimaru.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/64x64/apps/korimaru.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/korimaru.svg
-rw-r--r-- root/root ./usr/share/man/ja/man1/korimaru.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/korimaru.1.gz
-rw-r--r-- root/root ./usr/share/metainfo/jp.korimaru.korimaru.metainfo.xml"

check "its name and version" "$(dpkg-deb -f "$deb" Package Version)" \
  "Package: korimaru
Version: $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libcurl4 libqt6core6 libqt6gui6 libqt6svg6 libqt6widgets6 libstdc++6; do
  check "depends on $library" "$(grep -c "\(^\|, \)$library (>= " <<<"$depends")" 1
done
check "depends on a Japanese font and Qt's Japanese texts" \
  "$(grep -c -F ", fonts-noto-cjk | fonts-japanese-gothic, qt6-translations-l10n" <<<"$depends")" 1
check "recommends Qt's Wayland plugin" "$(dpkg-deb -f "$deb" Recommends)" qt6-wayland
check "the settings file is a conffile" "$(dpkg-deb -I "$deb" conffiles)" /etc/korimaru/korimaru.ini

dpkg-deb -x "$deb" "$work/root"
dpkg-deb -e "$deb" "$work/control"
check "md5sums holds the sum of every file" \
  "$(cd "$work/root" && md5sum -c "$work/control/md5sums" 2>&1 | sed 's/: OK$//' | sort)" \
  "$(cd "$work/root" && find . -type f -printf '%P\n' | sort)"
# Every file that names the version says the one CMake's project() gives.
check "the version the files name" \
  "$(zcat "$work/root/usr/share/man/man1/korimaru.1.gz" | sed -n 1p | grep -o '"korimaru [^"]*"'
    zcat "$work/root/usr/share/man/ja/man1/korimaru.1.gz" | sed -n 1p | grep -o '"korimaru [^"]*"'
    grep -o '<release version="[^"]*"' "$work/root/usr/share/metainfo/jp.korimaru.korimaru.metainfo.xml" | head -n 1
    zcat "$work/root/usr/share/doc/korimaru/changelog.gz" | sed -n 1p)" \
  "\"korimaru $version\"
\"korimaru $version\"
<release version=\"$version\"
korimaru ($version) unstable; urgency=medium"
check "the program without debug information" \
  "$(readelf -S "$work/root/usr/bin/korimaru" | grep -c -E '\.debug_|\.comment')" 0
check "the program's version" "$("$work/root/usr/bin/korimaru" --version)" "korimaru $version"
for size in 16 22 24 32 48 64 128 256; do
  check "the ${size}x$size icon is that size" \
    "$(od -An -tu1 -j16 -N8 "$work/root/usr/share/icons/hicolor/${size}x$size/apps/korimaru.png" |
      awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')" "${size}x$size"
done

# Every tag lintian knows, the pedantic and experimental ones included. Its
# temporary files go in the scratch folder: it leaves one in /tmp each run.
TMPDIR="$work" lintian -EviIL +pedantic --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
check "lintian finds nothing to say" "$?: $(grep -v 'root privileges' "$work/lintian")" "0: "
appstreamcli validate --no-net "$work/root/usr/share/metainfo/jp.korimaru.korimaru.metainfo.xml" \
  >"$work/appstream" 2>&1
check "appstreamcli validates the software-centre entry" "$?" 0
desktop-file-validate "$work/root/usr/share/applications/korimaru.desktop"
check "desktop-file-validate passes the desktop entry" "$?" 0

[ "$failures" -eq 0 ]
