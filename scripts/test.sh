#!/usr/bin/env bash
# Sets up and runs every test: a release build (g++), an ASan+UBSan build (clang, -O1, which also
# builds the fuzzers), a ThreadSanitizer build (clang), a build of the headless platform alone
# (the library and the demo, which runs), the install layout and Debian package checks (the package also
# installed in a fresh Debian 12 root), the fuzzers, the demo's headless smoke run, the browser
# build and its tests in headless Chromium, the formatting and reference checks.
#
# Builds keep every core busy, while the test runs mostly wait (for windows, child processes and
# time-outs): so each build's tests run while the next build compiles, four tests per core, and
# the fuzzers run beside the last tests. The browser build (its libraries cached outside the
# checkout, scripts/web/build_deps.sh) runs beside all of them from the start. A summary of each
# stage's wall time ends the output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
started=$(date +%s)
bash scripts/setup.sh

cores=$(nproc)
test_jobs=$((4 * cores))
export CTEST_OUTPUT_ON_FAILURE=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp
logs=$root/build/logs
mkdir -p "$logs"

timings=()
note_time() { timings+=("$(printf '%-44s %5d s' "$1" "$2")"); }
heading() { printf '\n==== %s ====\n' "$*"; }

# Runs a stage in the foreground.
stage() {
  local name=$1
  shift
  heading "$name"
  local t0
  t0=$(date +%s)
  "$@"
  note_time "$name" $(($(date +%s) - t0))
}

# Starts a stage in the background, its output going to a log that finish_stage shows.
declare -A stage_pid
stage_log() { echo "$logs/${1//[^a-zA-Z0-9]/_}.log"; }
start_stage() {
  local name=$1
  shift
  local log
  log=$(stage_log "$name")
  (
    t0=$(date +%s)
    status=0
    "$@" || status=$?
    echo $(($(date +%s) - t0)) >"$log.seconds"
    exit "$status"
  ) >"$log" 2>&1 &
  stage_pid[$name]=$!
}
# Waits for a background stage, shows its output, and stops everything if it failed.
finish_stage() {
  local name=$1 status=0
  local log
  log=$(stage_log "$name")
  wait "${stage_pid[$name]}" || status=$?
  heading "$name"
  cat "$log"
  note_time "$name" "$(cat "$log.seconds" 2>/dev/null || echo 0)"
  if ((status != 0)); then
    echo "$name failed (status $status)"
    exit 1
  fi
}

configure() {
  local dir=$1
  shift
  cmake -S . -B "build/$dir" -G Ninja -DRASTELLE_WERROR=ON -DRASTELLE_BUILD_TESTS=ON "$@" >/dev/null
}
build() { cmake --build "build/$1" -j "$cores"; }
run_tests() { ctest --test-dir "build/$1" -j "$test_jobs"; }

configure_all() {
  configure release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
    -DRASTELLE_BUILD_BENCH=ON
  # -O1: the tests and fuzzers run about twice as fast as at -O0, with reports as exact.
  configure asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DRASTELLE_SANITIZE=address -DRASTELLE_BUILD_FUZZ=ON -DRASTELLE_BUILD_BENCH=OFF
  configure tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER=clang -DRASTELLE_SANITIZE=thread -DRASTELLE_BUILD_BENCH=OFF
  # A native build without the x11 platform's code or libraries: the library and the demo (the
  # browser build shows the same for X11, CUPS, cairo and fontconfig, with its tests).
  configure headless -DCMAKE_BUILD_TYPE=Release -DRASTELLE_PLATFORMS=headless \
    -DRASTELLE_BUILD_TESTS=OFF -DRASTELLE_BUILD_EXAMPLES=OFF
}

demo_headless() {
  local build
  for build in release headless; do
    RASTELLE_BACKEND=headless RASTELLE_INPUT="wait:1500 key:Escape" \
      timeout 60 "build/$build/demo/grinwell"
    echo "grinwell of the $build build ended with status 0"
  done
}

# The package, then its install in a fresh root: mostly waiting for Debian's mirror.
package_checks() {
  bash scripts/check_package.sh build/release
  echo
  bash scripts/check_package_install.sh build/release/package/rastelle_*_amd64.deb
}

# The browser build, then the test pages (linking a page optimises the whole library with it:
# about 10 s of a core each, so they are made early, beside the native builds).
web_build() {
  bash scripts/web.sh
  python3 tests/web/web_test.py --prefix build/web/prefix --native build/release \
    --out build/web/tests --build-only
}

web_tests() {
  python3 tests/web/web_test.py --prefix build/web/prefix --native build/release \
    --out build/web/tests --skip-build
  # The benchmarks run once, briefly, so that they keep working; their figures are not judged.
  python3 bench/web/web_bench.py --prefix build/web/prefix --native build/release \
    --out build/web/bench --quick
}

start_stage "browser build and test pages" web_build
stage "configure" configure_all
stage "release build (g++)" build release
start_stage "release tests" run_tests release
start_stage "Debian package, installed in a fresh root" package_checks
stage "ASan+UBSan build (clang)" build asan
finish_stage "release tests"
finish_stage "browser build and test pages"
start_stage "browser tests (headless Chromium)" web_tests
start_stage "ASan+UBSan tests" run_tests asan
stage "ThreadSanitizer build (clang)" build tsan
finish_stage "ASan+UBSan tests"
start_stage "ThreadSanitizer tests" run_tests tsan
start_stage "fuzzers" bash scripts/fuzz_all.sh build/asan
stage "headless platform alone: library and demo" build headless
stage "install layout" bash scripts/check_install.sh build/release
stage "demo, headless" demo_headless
stage "formatting" bash scripts/check_format.sh
finish_stage "ThreadSanitizer tests"
finish_stage "fuzzers"
finish_stage "browser tests (headless Chromium)"
finish_stage "Debian package, installed in a fresh root"
# Last, so that a header comment left without its example or a reference not regenerated does
# not hide the results of the builds and tests above.
stage "reference: every public call documented, manual pages up to date" \
  python3 scripts/gen_reference.py --check

heading "wall time of each stage (background stages overlap the ones beside them)"
printf '%s\n' "${timings[@]}"
printf '%-44s %5d s\n' "whole run" $(($(date +%s) - started))
echo
echo "All tests passed."
