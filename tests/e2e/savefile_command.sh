#!/usr/bin/env bash
# The -z command: run on each finished file, never on the one still open at
# the end; a command that cannot run does not stop the capture.
. "$(dirname "$0")/lib/isolate.sh"
set -euo pipefail
: "${PACSIFT:?}" "${PACSIFT_SOURCE_DIR:?}"
"$PACSIFT" --version >/dev/null 2>&1 || { echo "pacsift --version fails"; exit 77; }
py=/usr/bin/python3
records="$PACSIFT_SOURCE_DIR/tests/e2e/savefile_records.py"
work=$(mktemp -d /tmp/pacsift-cmd-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
check() { echo "-- $1"; shift; "$@" || { echo "FAILED"; fail=1; }; }

$py -I "$records" generate in.pcap 4000
cat >record.sh <<SH
#!/bin/sh
# Record the name only once the file is complete and readable.
n=\$($py -I "$records" count "\$1") && echo "\$1 \$n" >>"$work/log"
SH
chmod +x record.sh

"$PACSIFT" -r in.pcap -w "$work/out" -C 1 -z "$work/record.sh" 2>err
# The children are not waited for: give them a moment.
for _ in $(seq 50); do
  [ -f log ] && [ "$(wc -l <log)" -ge 3 ] && break
  sleep 0.1
done
sleep 0.3
expected() {
  for f in out out1 out2; do echo "$work/$f $($py -I "$records" count "$f")"; done
}
check "finished files out, out1, out2 recorded, out3 not" diff <(expected) <(sort log)

status=0
"$PACSIFT" -r in.pcap -w "$work/bad" -C 1 -z /nonexistent/zcmd 2>err || status=$?
for _ in $(seq 50); do
  [ "$(grep -c compress_savefile err)" -ge 3 ] && break
  sleep 0.1
done
sleep 0.3
check "unrunnable command: capture goes on, status 0" test "$status" -eq 0 -a -e bad3
check "unrunnable command: message per finished file" \
  test "$(grep -cx "compress_savefile:execlp(/nonexistent/zcmd, $work/bad[12]\?): No such file or directory" err)" -eq 3

exit $fail
