#!/usr/bin/env bash
# Runs every fuzzer of a fuzzing build side by side, each from its seeds until it has made its
# number of executions below (or until the time cap, which only a much slower machine meets), and
# fails when one finds a fault. Usage: fuzz_all.sh BUILD_DIR [CAP_SECONDS]
set -euo pipefail
build=${1:?build directory}
cap=${2:-600}
here=$(cd "$(dirname "$0")" && pwd)

# Executions per fuzzer: each at least what it made when the fuzzers ran one after another
# for a fixed time (20 to 60 s each on one core).
declare -A runs=(
  [read_dib_file_fuzzer]=170000
  [raster_shapes_fuzzer]=80000
  [input_script_fuzzer]=250000
  [emf_metafile_fuzzer]=41000
  [wmf_metafile_fuzzer]=41000
  [gif_picture_fuzzer]=45000
  [bmp_picture_fuzzer]=17000
  [png_picture_fuzzer]=4960000
  [jpeg_picture_fuzzer]=16000
  [ico_picture_fuzzer]=670000
  [wav_file_fuzzer]=2000000
)

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
declare -A pid
for name in "${!runs[@]}"; do
  [[ -x "$build/fuzz/$name" ]] || { echo "missing fuzzer: $build/fuzz/$name"; exit 1; }
  FUZZ_RUNS=${runs[$name]} bash "$here/fuzz.sh" "$build" "$cap" "$name" >"$logs/$name" 2>&1 &
  pid[$name]=$!
done
failed=()
for name in $(printf '%s\n' "${!runs[@]}" | sort); do
  wait "${pid[$name]}" || failed+=("$name")
  cat "$logs/$name"
done
# Every fuzzer that the build made has its number here, so none is left out.
for fuzzer in "$build"/fuzz/*_fuzzer; do
  [[ -n "${runs[$(basename "$fuzzer")]:-}" ]] || failed+=("$(basename "$fuzzer") (no number of executions set)")
done
if ((${#failed[@]} > 0)); then
  printf 'fuzzer failed: %s\n' "${failed[@]}"
  exit 1
fi
