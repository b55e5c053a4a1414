#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, builds, and then
#   run       starts the program
#   test      runs every test
#   sanitize  builds with address and undefined-behaviour sanitizers and runs every test
#   build     only builds
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-build}
jobs=$(nproc 2>/dev/null || echo 2)

packages=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
}

case "$mode" in
  build)
    configure_and_build build
    ;;
  run)
    configure_and_build build
    exec ./build/bin/sondrix
    ;;
  test)
    configure_and_build build
    ctest --test-dir build --output-on-failure -j "$jobs"
    ;;
  sanitize)
    configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSONDRIX_SANITIZE=ON -DSONDRIX_BUILD_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: $0 [build|run|test|sanitize]" >&2
    exit 2
    ;;
esac
