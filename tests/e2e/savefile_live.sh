#!/usr/bin/env bash
# Save files of a live capture on a veth pair between two network namespaces
# with ping traffic: rotation by time with strftime names, the -G/-W file
# limit, and -U streaming to standard output.
set -euo pipefail
: "${PACSIFT:?}" "${PACSIFT_SOURCE_DIR:?}"
"$PACSIFT" --version >/dev/null 2>&1 || { echo "pacsift --version fails"; exit 77; }
py=/usr/bin/python3
records="$PACSIFT_SOURCE_DIR/tests/e2e/savefile_records.py"
work=$(mktemp -d /tmp/pacsift-live-XXXXXX)
ns_a=pacsift-sfa-$$ ns_b=pacsift-sfb-$$ if_a=sfa$$ if_b=sfb$$
ping_pid=""
cleanup() {
  [ -n "$ping_pid" ] && kill "$ping_pid" 2>/dev/null || true
  ip netns del "$ns_a" 2>/dev/null || true
  ip netns del "$ns_b" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

ip netns add "$ns_a" && ip netns add "$ns_b" || { echo "no network namespaces here"; exit 77; }
ip link add "$if_a" type veth peer name "$if_b"
ip link set "$if_a" netns "$ns_a"
ip link set "$if_b" netns "$ns_b"
ip -n "$ns_a" addr add 192.0.2.1/24 dev "$if_a"
ip -n "$ns_b" addr add 192.0.2.2/24 dev "$if_b"
for ns in "$ns_a" "$ns_b"; do ip -n "$ns" link set lo up; done
ip -n "$ns_a" link set "$if_a" up
ip -n "$ns_b" link set "$if_b" up
# Five echo requests and five replies a second until the end of the script.
ip netns exec "$ns_b" ping -q -i 0.2 -w 60 192.0.2.1 >/dev/null 2>&1 &
ping_pid=$!
sleep 0.5

fail=0
check() { echo "-- $1"; shift; "$@" || { echo "FAILED"; fail=1; }; }

# -G 1 for about 3.5 seconds: a file per second, named by strftime.
status=0
timeout --preserve-status -s INT 3.5 ip netns exec "$ns_a" "$PACSIFT" -i "$if_a" -w 'g-%H%M%S' -G 1 2>g.err || status=$?
time_files() {
  local files n=0 f
  files=$(ls g-*)
  echo "$files"
  [ "$status" -eq 0 ] || { echo "status $status"; return 1; }
  for f in $files; do
    [[ $f =~ ^g-[0-9]{6}$ ]] || { echo "bad name $f"; return 1; }
    n=$((n + 1))
  done
  [ "$n" -ge 3 ] && [ "$n" -le 5 ] || return 1
  # A file is opened for the packet that finds the interval over, so every
  # file after the first holds at least one packet.
  for f in $(echo "$files" | tail -n +2); do
    [ "$($py -I "$records" count "$f")" -ge 1 ] || { echo "$f is empty"; return 1; }
  done
}
check "-G 1: one strftime-named file per second" time_files

# -G 1 -W 2: two files, then the limit message and status 0.
status=0
timeout 15 ip netns exec "$ns_a" "$PACSIFT" -i "$if_a" -w 'h-%H%M%S' -G 1 -W 2 2>h.err || status=$?
limit_stop() {
  cat h.err
  [ "$status" -eq 0 ] && grep -qx "Maximum file limit reached: 2" h.err && [ "$(ls h-* | wc -l)" -eq 2 ]
}
check "-G 1 -W 2: limit message, status 0, two files" limit_stop

# -U -w -: packets reach a reader while the capture runs; without -U the
# writer's buffer holds them back.
stream_count() {  # pacsift options...; prints the records seen in 1.5 s
  rm -f fifo && mkfifo fifo
  ip netns exec "$ns_a" "$PACSIFT" -i "$if_a" "$@" -w - >fifo 2>/dev/null &
  local pid=$!
  $py -I "$records" stream fifo 1.5
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || true
}
streamed=$(stream_count -U)
held=$(stream_count)
check "-U -w - streams ($streamed packets in 1.5 s)" test "$streamed" -ge 3
check "without -U the packets stay buffered ($held)" test "$held" -eq 0

exit $fail
