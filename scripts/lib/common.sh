# Shared by scripts/run and scripts/test: install what is missing, configure, build.
set -euo pipefail

KORIMARU_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
JOBS=$(nproc)

# Everything a fresh Debian 12 machine needs to build, test and run korimaru
# (mecab-ipadic and publicsuffix: the phrase dictionary's word lists, read by
# tools/constgen when it regenerates or checks the constants).
KORIMARU_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n libgl-dev
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang-format
  fonts-noto-cjk
  mecab-ipadic publicsuffix
)

install_packages() {
  local missing=()
  for p in "${KORIMARU_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure <build-dir> [cmake options...]
configure() {
  local dir=$1
  shift
  cmake -S "$KORIMARU_ROOT" -B "$dir" -G Ninja "$@"
}

# build_targets <build-dir> <target>...: builds only those targets (and what
# they need).
build_targets() {
  local dir=$1
  shift
  cmake --build "$dir" --parallel "$JOBS" --target "$@"
}

# configure_and_build <build-dir> [cmake options...]: configures and builds
# every target.
configure_and_build() {
  local dir=$1
  configure "$@"
  cmake --build "$dir" --parallel "$JOBS"
}
