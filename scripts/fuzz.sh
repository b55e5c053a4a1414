#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (in build-fuzz/) and runs
# them: each first over its seed corpus in fuzz/corpus/<name>/, then for the
# given number of seconds of fuzzing.
#
#   scripts/fuzz.sh [-j JOBS] [SECONDS] [TARGET...]
#
# SECONDS defaults to 30, JOBS (targets run side by side) to 2, the targets
# to all of them (modelfile datafile prefsfile filetype numbers helpcontents
# helpindex helppage).  New inputs go to build-fuzz/corpus/<name>/, inputs
# that fail to build-fuzz/artifacts/, each run's log to build-fuzz/logs/.
# Exits non-zero when a target fails.  Needs clang and its runtime
# (Debian: clang libclang-rt-dev; `bash scripts/setup.sh fuzz` installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=2
if [[ ${1:-} == -j ]]; then
    jobs=$2
    shift 2
fi
seconds=${1:-30}
[[ $# -gt 0 ]] && shift
all=(modelfile datafile prefsfile filetype numbers helpcontents helpindex helppage)
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")

if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is not installed; install clang and libclang-rt-dev" >&2
    exit 1
fi

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DSONDRIX_BUILD_FUZZ=ON -DSONDRIX_BUILD_TESTS=OFF -DSONDRIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target sondrix_fuzz

mkdir -p "$build/logs" "$build/artifacts"
# Leaks count as failures too.  A smaller quarantine keeps the long inputs
# (100,000 geophones) quick.
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=32:malloc_context_size=10
export QT_QPA_PLATFORM=offscreen

run_one() {
    local name=$1 bin=$build/bin/fuzz_$1 log=$build/logs/$1.log work=$build/corpus/$1
    mkdir -p "$work"
    local status=0
    {
        # The seed corpus alone, as a regression run, then the fuzzing.
        "$bin" -runs=0 "fuzz/corpus/$name" &&
        "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
               -artifact_prefix="$build/artifacts/$name-" "$work" "fuzz/corpus/$name"
    } >"$log" 2>&1 || status=$?
    echo "$status" >"$build/logs/$name.status"
}

for name in "${targets[@]}"; do
    if [[ ! -x $build/bin/fuzz_$name ]]; then
        echo "fuzz.sh: no target $name" >&2
        exit 2
    fi
    rm -f "$build/logs/$name.status"
done
running=0
for name in "${targets[@]}"; do
    run_one "$name" &
    running=$((running + 1))
    if ((running >= jobs)); then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

failed=()
for name in "${targets[@]}"; do
    status=$(cat "$build/logs/$name.status" 2>/dev/null || echo 1)
    ((status == 0)) || failed+=("$name")
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$name.log" | grep -o '[0-9]*$' || true)
    printf '%-14s %12s inputs  %s\n' "$name" "${runs:-?}" "$( ((status == 0)) && echo ok || echo FAILED)"
done
if ((${#failed[@]})); then
    for name in "${failed[@]}"; do
        echo "---- $name ($build/logs/$name.log)"
        tail -n 40 "$build/logs/$name.log"
    done
    exit 1
fi
