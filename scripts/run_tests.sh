#!/usr/bin/env bash
# Set-up, the release, checked and fuzz builds, the whole test suite on the
# first two and a bounded, reproducible fuzz run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-checked -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPACSIFT_CHECKED=ON >/dev/null
cmake --build build-checked -j "$jobs"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPACSIFT_FUZZ=ON -DPACSIFT_CHECKED=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
status=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
summary=""
# The fuzz build (clang) runs its fuzz tests; the first, fuzz.seed_corpus,
# runs the whole unit suite once under clang's sanitizers to write the seed
# corpus, and fails when any unit test fails there.
for dir in build build-checked build-fuzz; do
  echo "== $dir"
  filter=()
  [ "$dir" = build-fuzz ] && filter=(-R '^fuzz\.')
  ctest --test-dir "$dir" --output-on-failure -j 4 "${filter[@]}" 2>&1 | tee "$log" || true
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  [ -n "$line" ] || { line="no test results"; status=1; }
  grep -q ' 0 tests failed' <<<"$line" || status=1
  summary+="$dir: $line; "
done
echo "test summary: ${summary%; }"
exit $status
