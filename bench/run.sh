#!/usr/bin/env bash
# Times pacsift against the floor a bare libpcap reader sets, on the same
# generated capture, alternating the commands run by run; prints the median
# of each, its ratio to the empty reader (a) and to the reader writing one
# hand-formatted line per packet (b), and the packets per second.  -w is
# measured against (a): it reads and writes the packets unprinted.
#
# usage: bench/run.sh [build-dir] [packets] [runs]
set -euo pipefail
build=${1:-build}
packets=${2:-1000000}
runs=${3:-5}
capture=${BENCH_CAPTURE:-/tmp/pacsift-bench-$packets.pcap}
[ -s "$capture" ] || "$build/bench/gen_capture" "$capture" "$packets"
written=$(mktemp "${TMPDIR:-/tmp}/pacsift-bench-w.XXXXXX")
trap 'rm -f "$written"' EXIT

commands=(
  "$build/bench/bare_read empty $capture"
  "$build/bench/bare_read line $capture"
  "$build/pacsift -n -r $capture"
  "$build/pacsift -n -v -r $capture"
  "$build/pacsift -n -e -r $capture"
  "$build/pacsift -n -x -r $capture"
  "$build/pacsift -n -t -r $capture"
  "$build/pacsift -n -tttt -r $capture"
  "$build/pacsift -r $capture -w $written"
)
labels=("(a) libpcap, empty handler" "(b) libpcap, one line" "(c) pacsift -n" "pacsift -n -v"
        "pacsift -n -e" "pacsift -n -x" "pacsift -n -t (no time stamp)"
        "pacsift -n -tttt (date)" "pacsift -w (copy to a file)")

declare -A times
for ((r = 0; r < runs; r++)); do
  for i in "${!commands[@]}"; do
    start=$(date +%s%N)
    ${commands[$i]} >/dev/null 2>&1 || echo "failed: ${commands[$i]}" >&2
    end=$(date +%s%N)
    times[$i]+="$(( (end - start) / 1000000 )) "
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
floor_a=$(echo "${times[0]}" | median)
floor_b=$(echo "${times[1]}" | median)
ratio() { awk -v m="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? m / b : 0)}'; }
printf '%-32s %10s %8s %8s %12s\n' "command ($packets packets)" "median ms" "vs (a)" "vs (b)" "packets/s"
for i in "${!commands[@]}"; do
  m=$(echo "${times[$i]}" | median)
  pps=$(awk -v m="$m" -v n="$packets" 'BEGIN {printf "%.0f", (m > 0 ? n * 1000 / m : 0)}')
  printf '%-32s %10s %8s %8s %12s\n' "${labels[$i]}" "$m" "$(ratio "$m" "$floor_a")" "$(ratio "$m" "$floor_b")" "$pps"
done
