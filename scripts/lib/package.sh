# build_deb: the Debian package of a built korimaru, for scripts/package and
# its test. Needs common.sh.

# cache_value <build-dir> <variable>: the value of a variable in the folder's
# CMake cache (empty when it has none).
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" 2>/dev/null
}

# build_deb <build-dir> <out-dir>: installs the build (korimaru and its icons
# built) into a staging folder as the package lays it out, and packs that into
# <out-dir>/korimaru_<version>_<architecture>.deb, whose path it prints. The
# program is stripped; its libraries' packages are the dependencies, as
# dpkg-shlibdeps finds them; /etc/korimaru/korimaru.ini is a conffile (kept
# on removal, removed on purge).
build_deb() (
  set -euo pipefail
  local build=$1 out=$2
  local prefix
  prefix=$(cache_value "$build" CMAKE_INSTALL_PREFIX)
  if [ "$prefix" != /usr ]; then
    echo "$build is configured for $prefix, not /usr: configure it with the options of" \
      "scripts/lib/common.sh (scripts/package does)" >&2
    return 1
  fi
  umask 022
  local stage
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  local root="$stage/root"
  DESTDIR="$root" cmake --install "$build" >/dev/null
  if [ ! -f "$root/usr/share/icons/hicolor/16x16/apps/korimaru.png" ]; then
    echo "$build has no PNG icons: install librsvg2-bin, configure it again and build" \
      "korimaru_icons" >&2
    return 1
  fi
  # Without its debug information, and the sections only the build uses, as
  # Debian strips its programs.
  strip --remove-section=.comment --remove-section=.note "$root/usr/bin/korimaru"

  # As Debian ships them: manual pages and the change log compressed, the same
  # bytes on every build (no name or time in the gzip header).
  find "$root/usr/share/man" -type f -name '*.1' -exec gzip -9n {} +
  gzip -9n "$root/usr/share/doc/korimaru/changelog"

  local version arch
  version=$("$root/usr/bin/korimaru" --version | awk '{ print $2 }')
  arch=$(dpkg --print-architecture)

  # dpkg-shlibdeps wants a source tree's debian/control beside it.
  mkdir -p "$stage/src/debian"
  printf 'Source: korimaru\n\nPackage: korimaru\nArchitecture: any\n' >"$stage/src/debian/control"
  local depends
  depends=$(cd "$stage/src" && dpkg-shlibdeps -O -e"$root/usr/bin/korimaru" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
  # What the libraries do not say: every text of the window is Japanese, so
  # a Japanese font, and Qt's Japanese texts for the buttons of its message
  # boxes (はい, いいえ, キャンセル). Qt's Wayland plugin is recommended:
  # without it korimaru runs through XWayland.
  depends+=", fonts-noto-cjk | fonts-japanese-gothic, qt6-translations-l10n"

  mkdir -p "$root/DEBIAN"
  (cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z |
    xargs -0 md5sum) >"$root/DEBIAN/md5sums"
  echo /etc/korimaru/korimaru.ini >"$root/DEBIAN/conffiles"
  cat >"$root/DEBIAN/control" <<CONTROL
Package: korimaru
Version: $version
Architecture: $arch
Maintainer: The korimaru developers <korimaru@korimaru.jp>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Recommends: qt6-wayland
Section: utils
Priority: optional
Description: encrypt and decrypt short texts with a key code
 korimaru is a Japanese desktop program (X11 or Wayland) that encrypts a short
 text (7 to 25 characters) with a key code into one line of Latin letters,
 digits and signs, half-width katakana and kanji, all mixed, and decrypts such
 a line with the same key code. A wrong key code or a damaged line never gives
 a wrong text.
 .
 At every start it checks the PC clock against web sites in Japan's time and
 fetches its start-up page, so it needs a connection to the internet and the
 PC's time zone set to Japan's (or korimaru started as TZ=Asia/Tokyo korimaru).
CONTROL
  chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums" "$root/DEBIAN/conffiles"
  mkdir -p "$out"
  local deb="$out/korimaru_${version}_${arch}.deb"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
  echo "$deb"
)
