#!/usr/bin/env bash
# Checks that the C++ sources follow .clang-format: clang-format 14 in dry
# run, every difference reported as an error.  Exits 1 when a file would
# change.  usage: scripts/check_format.sh [file...] (default: every tracked
# .cpp and .h file)
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
command -v "$format" >/dev/null || format=clang-format
if [ $# -eq 0 ]; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  files=("$@")
fi
status=0
for f in "${files[@]}"; do
  "$format" --style=file --dry-run -Werror "$f" || status=1
done
exit $status
