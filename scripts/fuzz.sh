#!/usr/bin/env bash
# Runs the fuzzers of a fuzzing build (all, or the ones named) for the given number of seconds
# each, from their seed corpora: the seeds that the build writes into <build>/fuzz/corpus/<name>
# and those kept in fuzz/seeds/<name>, with the dictionary fuzz/<name>.dict where there is one.
# With FUZZ_RUNS=N each stops after N executions, or at SECONDS if that comes first. Fails when a
# fuzzer finds a fault. Usage: fuzz.sh BUILD_DIR SECONDS [FUZZER_NAME ...]
set -euo pipefail
# Absolute, since each fuzzer runs inside its own scratch folder.
build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${2:-60}
shift 2 || true
shopt -s nullglob
found=0
for fuzzer in "$build"/fuzz/*_fuzzer; do
  name=$(basename "$fuzzer")
  if (($# > 0)) && [[ " $* " != *" $name "* ]]; then continue; fi
  found=1
  work=$(mktemp -d)
  mkdir -p "$work/corpus"
  for seeds in "$build/fuzz/corpus/$name" "$source_dir/fuzz/seeds/$name"; do
    if [[ -d "$seeds" ]]; then cp -r "$seeds"/. "$work/corpus/"; fi
  done
  options=()
  if [[ -n "${FUZZ_RUNS:-}" ]]; then options+=("-runs=$FUZZ_RUNS"); fi
  if [[ -f "$source_dir/fuzz/$name.dict" ]]; then options+=("-dict=$source_dir/fuzz/$name.dict"); fi
  echo "$name: ${FUZZ_RUNS:+$FUZZ_RUNS executions or }${seconds}s from $(ls "$work/corpus" | wc -l) seeds"
  status=0
  (cd "$work" && "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
    "${options[@]}" corpus >log 2>&1) || status=$?
  grep -E '^(#[0-9]+[[:space:]]+DONE|Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb)' \
    "$work/log" || true
  if ((status != 0)); then
    tail -n 60 "$work/log"
    echo "$name found a fault (status $status)"
    exit 1
  fi
  rm -rf "$work"
done
((found)) || echo "no fuzzers built"
