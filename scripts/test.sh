#!/usr/bin/env bash
# Builds and runs the whole test suite: a release build (with the plug-in and the benchmark),
# then the test programs again with AddressSanitizer and UndefinedBehaviorSanitizer, and with
# ThreadSanitizer. Pass build names (release asan tsan) to run only some of them. The build
# folders go under build/ in the source tree, or under VELLIP_BUILD_ROOT when it is set; the
# release folder is the one scripts/run.sh builds in. Every stage names the options it needs, so
# whatever configured a folder before, its test programs are built and run, and a stage that
# finds no test to run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=${VELLIP_JOBS:-$(nproc)}   # a shared machine passes fewer
builds=("$@")
[ ${#builds[@]} -eq 0 ] && builds=(release asan tsan)

export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export CCACHE_BASEDIR="$PWD"   # relative paths: worktrees and clones share cache entries

for build in "${builds[@]}"; do
    case "$build" in
        release) options=(-DCMAKE_BUILD_TYPE=Release -DVELLIP_SANITIZERS= -DVELLIP_BUILD_BENCHMARKS=ON); targets=(all) ;;
        asan)    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLIP_SANITIZERS=address,undefined -DVELLIP_BUILD_BENCHMARKS=OFF); targets=(vellip_tests) ;;
        tsan)    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLIP_SANITIZERS=thread -DVELLIP_BUILD_BENCHMARKS=OFF); targets=(vellip_tests) ;;
        *) echo "unknown build '$build'" >&2; exit 2 ;;
    esac

    echo "=== $build build"
    folder="${VELLIP_BUILD_ROOT:-build}/$build"
    cmake -S . -B "$folder" -G Ninja -DVELLIP_BUILD_TESTS=ON "${options[@]}"
    cmake --build "$folder" --target "${targets[@]}" --parallel "$jobs"

    echo "=== $build tests"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/support/tsan.supp" \
        ctest --test-dir "$folder" --output-on-failure --no-tests=error --parallel "$jobs"
done
