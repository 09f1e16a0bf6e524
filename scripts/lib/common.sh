# Shared by scripts/run and scripts/test: install what is missing, configure, build.
set -euo pipefail

KORIMARU_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
JOBS=$(nproc)

# Everything a fresh Debian 12 machine needs to build, test and run korimaru.
KORIMARU_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk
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

# configure_and_build <build-dir> [cmake options...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$KORIMARU_ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" --parallel "$JOBS"
}
