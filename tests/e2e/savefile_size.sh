#!/usr/bin/env bash
# Size rotation of a read capture: -C alone, with -W wrapping and with -W
# padding to two digits; the over-long name refusal.
. "$(dirname "$0")/lib/isolate.sh"
set -euo pipefail
: "${PACSIFT:?}" "${PACSIFT_SOURCE_DIR:?}"
"$PACSIFT" --version >/dev/null 2>&1 || { echo "pacsift --version fails"; exit 77; }
py=/usr/bin/python3
records="$PACSIFT_SOURCE_DIR/tests/e2e/savefile_records.py"
work=$(mktemp -d /tmp/pacsift-size-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
check() { echo "-- $1"; shift; "$@" || { echo "FAILED"; fail=1; }; }

# About 3.7 MB of frames: four files at -C 1.
$py -I "$records" generate in.pcap 4000

run_split() {  # dir, pacsift options, split arguments
  local dir=$1 opts=$2; shift 2
  mkdir "$dir"
  "$PACSIFT" -r in.pcap -w "$dir/out" $opts 2>"$dir.err" || { cat "$dir.err"; return 1; }
  $py -I "$records" split in.pcap 1000000 "$dir/out" "$@"
}
check "-C 1: out, out1, out2, out3" run_split plain "-C 1"
check "-C 1 -W 3: out0 out1 out2, then out0 again" run_split wrap "-C 1 -W 3" 3 1
check "-C 1 -W 100: two-digit numbers" run_split wide "-C 1 -W 100" 100 2
check "-C 1 really made four files" test -e plain/out3 -a ! -e plain/out4

too_long() {  # pattern length, options; expects the refusal and status 1
  local pattern status=0
  pattern=$(head -c "$1" /dev/zero | tr '\0' a)
  "$PACSIFT" -r in.pcap -w "$pattern" $2 2>err || status=$?
  grep -qx "pacsift: too many output files or filename is too long (> 4096)" err && [ "$status" -eq 1 ] ||
    { echo "status $status"; cat err; return 1; }
}
check "4096-character pattern with -W 10" too_long 4096 "-C 1 -W 10"
check "4095-character pattern with -W 100" too_long 4095 "-C 1 -W 100"

exit $fail
