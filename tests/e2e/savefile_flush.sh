#!/usr/bin/env bash
# The save file is written through a large buffer: with -U each packet must
# still reach the file as it is dumped, and without -U everything must be
# there once the program has ended.  The capture comes through a FIFO whose
# writer stays open, so that the reader is still running when the file is
# looked at.
set -euo pipefail
: "${PACSIFT:?}" "${PACSIFT_BUILD_DIR:?}"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$PACSIFT_BUILD_DIR/bench/gen_capture" "$work/in.pcap" 200
size=$(stat -c %s "$work/in.pcap")
status=0

# -U: the whole capture is in the file while the reader still waits for more.
mkfifo "$work/fifo"
(cat "$work/in.pcap"; exec sleep 20) >"$work/fifo" &
pids+=($!)
"$PACSIFT" -U -r "$work/fifo" -w "$work/unbuffered.pcap" 2>/dev/null &
reader=$!
pids+=($reader)
for _ in $(seq 100); do
  [ "$(stat -c %s "$work/unbuffered.pcap" 2>/dev/null || echo 0)" -ge "$size" ] && break
  sleep 0.05
done
got=$(stat -c %s "$work/unbuffered.pcap" 2>/dev/null || echo 0)
if [ "$got" -ne "$size" ] || ! kill -0 "$reader" 2>/dev/null; then
  echo "-U: $got of $size bytes written while the reader runs"
  status=1
fi
kill "${pids[@]}" 2>/dev/null || true
wait 2>/dev/null || true
pids=()

# Without -U: all of it, byte for byte, after the input has ended.
"$PACSIFT" -r "$work/in.pcap" -w "$work/buffered.pcap" 2>/dev/null
if ! cmp -s "$work/in.pcap" "$work/buffered.pcap"; then
  echo "-w: the file written differs from the capture read"
  status=1
fi
exit $status
