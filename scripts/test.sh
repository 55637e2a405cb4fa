#!/usr/bin/env bash
# Sets up and runs every test: a release build (g++), a debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, which also builds the fuzzers), a ThreadSanitizer build
# (clang), the install layout and Debian package checks, the fuzzers and the demo's headless smoke run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp

step() { printf '\n==== %s ====\n' "$*"; }

step "release build (g++)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DRASTELLE_WERROR=ON \
  -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
  -DRASTELLE_BUILD_TESTS=ON -DRASTELLE_BUILD_BENCH=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs"

step "headless platform alone (no X11): the library and the platform-neutral tests"
# What a build for another platform has: none of the x11 platform's code or libraries.
cmake -S . -B build/headless -G Ninja -DCMAKE_BUILD_TYPE=Release -DRASTELLE_WERROR=ON \
  -DRASTELLE_PLATFORMS=headless -DRASTELLE_BUILD_TESTS=ON -DRASTELLE_BUILD_DEMO=ON \
  -DRASTELLE_BUILD_EXAMPLES=OFF >/dev/null
cmake --build build/headless -j "$jobs"
ctest --test-dir build/headless -j "$jobs"

step "debug build with ASan and UBSan (clang)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRASTELLE_WERROR=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DRASTELLE_SANITIZE=address \
  -DRASTELLE_BUILD_TESTS=ON -DRASTELLE_BUILD_FUZZ=ON -DRASTELLE_BUILD_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan -j "$jobs"

step "ThreadSanitizer build (clang)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRASTELLE_WERROR=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DRASTELLE_SANITIZE=thread \
  -DRASTELLE_BUILD_TESTS=ON -DRASTELLE_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs"
ctest --test-dir build/tsan -j "$jobs"

step "install layout"
bash scripts/check_install.sh build/release

step "Debian package"
bash scripts/check_package.sh build/release

step "fuzzers"
bash scripts/fuzz.sh build/asan 60 read_dib_file_fuzzer
bash scripts/fuzz.sh build/asan 20 raster_shapes_fuzzer
bash scripts/fuzz.sh build/asan 30 input_script_fuzzer
# The two metafile readers side by side, one core each.
bash scripts/fuzz.sh build/asan 30 wmf_metafile_fuzzer >build/asan/wmf_metafile_fuzz.log 2>&1 &
wmf_fuzz=$!
emf_status=0
bash scripts/fuzz.sh build/asan 30 emf_metafile_fuzzer || emf_status=$?
wmf_status=0
wait "$wmf_fuzz" || wmf_status=$?
cat build/asan/wmf_metafile_fuzz.log
((emf_status == 0 && wmf_status == 0))
# The picture decoders, 30 s each, two at a time (one core each).
fuzz_pair() {
  local first=$1 second=${2:-}
  local log=build/asan/$first.fuzz.log status=0 other=0
  bash scripts/fuzz.sh build/asan 30 "$first" >"$log" 2>&1 &
  local pid=$!
  if [[ -n "$second" ]]; then bash scripts/fuzz.sh build/asan 30 "$second" || other=$?; fi
  wait "$pid" || status=$?
  cat "$log"
  ((status == 0 && other == 0))
}
fuzz_pair bmp_picture_fuzzer gif_picture_fuzzer
fuzz_pair jpeg_picture_fuzzer png_picture_fuzzer
fuzz_pair ico_picture_fuzzer

step "demo, headless"
RASTELLE_BACKEND=headless RASTELLE_INPUT="wait:1500 key:Escape" \
  timeout 60 build/release/demo/grinwell
echo "grinwell ended with status 0"
# Last, so that a header comment left without its example or a reference not regenerated does
# not hide the results of the builds and tests above.
step "reference: every public call documented, manual pages up to date"
python3 scripts/gen_reference.py --check

echo
echo "All tests passed."
