#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, builds, and then
#   run       starts the program
#   test      runs every test
#   sanitize  builds with address and undefined-behaviour sanitizers and runs every test
#             (leaks count as failures)
#   tsan      builds with the thread sanitizer and runs the tests of work done
#             beside the windows (scripts/tsan.supp says what is suppressed)
#   fuzz      builds the fuzz targets with clang and runs each over its corpus
#             and for 30 seconds, two at a time (scripts/fuzz.sh)
#   build     only builds
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-build}
jobs=$(nproc 2>/dev/null || echo 2)

packages=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev fonts-dejavu-core)
# The fuzz targets need clang and its runtime (libFuzzer and the sanitizers).
if [[ $mode == fuzz ]]; then
  packages+=(clang libclang-rt-dev)
fi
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
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
    ;;
  tsan)
    # Light optimisation and line tables only: the stage must stay short
    # enough for CI on two cores, and reports still name files and lines.
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" \
      -DSONDRIX_SANITIZE_THREAD=ON -DSONDRIX_BUILD_BENCH=OFF
    cmake --build build-tsan -j "$jobs" -t test_core test_platform test_app
    export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1"
    export QT_QPA_PLATFORM=offscreen
    # The calculation's own threads; long work with its Cancel, its
    # failures, closes and quits; the calculation beside the windows that
    # read the model's times, with fields, cells, unit switches, windows and
    # a second press coming while it runs.
    ./build-tsan/bin/test_core --gtest_filter='CalculateTimes*'
    ./build-tsan/bin/test_platform --gtest_filter='BackgroundWork*'
    ./build-tsan/bin/test_app --gtest_filter='*LongWork*:LargeModel*:*DuringTheWork*:CloseDuringWork*:*CancelledWindow*:*DataOpenCancel*'
    ;;
  fuzz)
    bash scripts/fuzz.sh -j 2 30
    ;;
  *)
    echo "usage: $0 [build|run|test|sanitize|tsan|fuzz]" >&2
    exit 2
    ;;
esac
