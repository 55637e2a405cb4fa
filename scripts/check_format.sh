#!/usr/bin/env bash
# Fails when clang-format (with the repository's .clang-format) would change a C or C++ file of
# the repository, and names each such file. Usage: check_format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.cxx' '*.h')
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1) && exit_status=0 || exit_status=$?
if ((exit_status != 0)); then
  echo "clang-format would change these files (run clang-format -i on them):"
  grep -o '^[^: ]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /'
  exit 1
fi
echo "${#files[@]} files are formatted as clang-format formats them"
