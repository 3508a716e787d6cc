#!/usr/bin/env bash
# Set-up, both builds (release and checked), and the whole test suite on each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-checked -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPACSIFT_CHECKED=ON >/dev/null
cmake --build build-checked -j "$jobs"
status=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
summary=""
for dir in build build-checked; do
  echo "== $dir"
  ctest --test-dir "$dir" --output-on-failure -j 4 2>&1 | tee "$log" || true
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  [ -n "$line" ] || { line="no test results"; status=1; }
  grep -q ' 0 tests failed' <<<"$line" || status=1
  summary+="$dir: $line; "
done
echo "test summary: ${summary%; }"
exit $status
