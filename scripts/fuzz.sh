#!/usr/bin/env bash
# Runs the fuzzers of a fuzzing build (all, or the ones named) for the given number of seconds
# each, from their seed corpora (the tests write seeds into <build>/fuzz/corpus/<name>). Fails
# when a fuzzer finds a fault. Usage: fuzz.sh BUILD_DIR SECONDS [FUZZER_NAME ...]
set -euo pipefail
# Absolute, since each fuzzer runs inside its own scratch folder.
build=$(cd "${1:?build directory}" && pwd)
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
  seeds="$build/fuzz/corpus/$name"
  if [[ -d "$seeds" ]]; then cp -r "$seeds"/. "$work/corpus/"; fi
  echo "$name: ${seconds}s from $(ls "$work/corpus" | wc -l) seeds"
  status=0
  (cd "$work" && "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
    corpus >log 2>&1) || status=$?
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb)' \
    "$work/log" || true
  if ((status != 0)); then
    tail -n 60 "$work/log"
    echo "$name found a fault (status $status)"
    exit 1
  fi
  rm -rf "$work"
done
((found)) || echo "no fuzzers built"
