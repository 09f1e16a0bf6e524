# Shared by scripts/run, scripts/test and scripts/package: install what is
# missing, configure, build.
set -euo pipefail

KORIMARU_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# How many compilers and tests run at once: every core unless KORIMARU_JOBS
# (or CMake's own CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, for the
# build and the tests each) says fewer, on a shared or a small machine.
BUILD_JOBS=${KORIMARU_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
TEST_JOBS=${KORIMARU_JOBS:-${CTEST_PARALLEL_LEVEL:-$(nproc)}}

# Everything a fresh Debian 12 machine needs to build, test and run korimaru
# (mecab-ipadic and publicsuffix: the phrase dictionary's word lists, read by
# tools/constgen when it regenerates or checks the constants; libxkbcommon-dev:
# only so that Qt's CMake package finds what it looks for and the configuration
# prints no "Could NOT find XKB").
KORIMARU_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n libgl-dev
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang-format
  fonts-noto-cjk
  libxkbcommon-dev
  qt6-wayland weston # Qt on Wayland, and the compositor of the Wayland test
  xvfb xdotool       # an X server for that compositor's window, and its keys and pointer
  openbox x11-utils  # a window manager that frames the main window, and its frame's place
  # the accessibility test: a session bus of its own, the AT-SPI bus and a client of it
  dbus libglib2.0-bin at-spi2-core python3-pyatspi
  mecab-ipadic publicsuffix
  adwaita-qt6        # a dark and a high-contrast Qt style the window look test draws under
  # scripts/package: the icon's PNG sizes, the package's libraries, and the
  # checks of the package, its desktop entry and its software-centre entry
  librsvg2-bin dpkg-dev lintian desktop-file-utils appstream
)

install_packages() {
  # One query for every package: asking dpkg once per package costs half a
  # second before korimaru starts.
  local installed
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${KORIMARU_PACKAGES[@]}" 2>/dev/null |
    awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }') || true
  local missing=()
  for p in "${KORIMARU_PACKAGES[@]}"; do
    grep -qxF -- "$p" <<<"$installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      # Debian installs no sudo when the installer was given a root password.
      echo "Missing packages, and no sudo to install them with: as root, run" >&2
      echo "  apt-get install ${missing[*]}" >&2
      echo "(or install sudo and add yourself to the group sudo), then run this again." >&2
      return 1
    fi
    sudo="sudo"
  fi
  # Another apt run (a software centre's, say) may hold dpkg's lock: wait
  # for it a while rather than fail at once.
  local wait=(-o DPkg::Lock::Timeout=600)
  $sudo apt-get "${wait[@]}" update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
}

# The options of build/, the same for scripts/run and scripts/test: a change
# of any of them compiles every file again.
# The prefix is the package's (/usr), so that scripts/package packs this build.
MAIN_BUILD_OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORIMARU_WERROR=ON -DCMAKE_INSTALL_PREFIX=/usr)

# cache_readable <build-dir>: whether the folder's CMake cache is one CMake can
# load for this Ninja build (an empty, garbled or unreadable cache stops every
# configuration and build with a terse CMake error).
cache_readable() {
  grep -qsx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$1/CMakeCache.txt"
}

# writable_folder <dir>: stops, naming the folder, where it holds a file or
# folder this user cannot write (left by a run as root, say), instead of the
# build tool's "Permission denied" half-way. One look-up per file, stopping at
# the first: a fraction of a second on a whole build folder.
writable_folder() {
  local blocked
  blocked=$(find "$1" ! -writable -print -quit 2>/dev/null) || true
  [ -z "$blocked" ] && return 0
  echo "$1 holds files you cannot write (such as $blocked), probably left by a run as root:" \
    "remove that folder (as root: rm -rf $1) or make it yours again" \
    "(as root: chown -R $(id -un): $1), then run this again." >&2
  exit 1
}

# configure <build-dir> [cmake options...]: a damaged cache is set aside and
# the folder configured afresh.
configure() {
  local dir=$1
  shift
  writable_folder "$dir"
  local fresh=()
  if [ -e "$dir/CMakeCache.txt" ] && ! cache_readable "$dir"; then
    echo "$dir/CMakeCache.txt is damaged: configuring $dir afresh" >&2
    fresh=(--fresh)
  fi
  cmake "${fresh[@]}" -S "$KORIMARU_ROOT" -B "$dir" -G Ninja "$@"
}

# configure_once <build-dir> [cmake options...]: configures only a build folder
# that is not configured yet, or has lost its build file or its CMake cache, or
# whose cache is damaged (the build tool cannot run the configuration again
# without both); once it is, the build tool itself runs the configuration again
# whenever a CMake file changes.
configure_once() {
  writable_folder "$1"
  [ -f "$1/build.ninja" ] && cache_readable "$1" || configure "$@"
}

# build_targets <build-dir> <target>...: builds only those targets (and what
# they need).
build_targets() {
  local dir=$1
  shift
  cmake --build "$dir" --parallel "$BUILD_JOBS" --target "$@"
}

# configure_and_build <build-dir> [cmake options...]: configures and builds
# every target.
configure_and_build() {
  local dir=$1
  configure "$@"
  cmake --build "$dir" --parallel "$BUILD_JOBS"
}
