#!/usr/bin/env bash
# How time and memory grow with the size of the capture: generates the
# benchmark capture at several sizes and prints, for `pacsift -n`, the best
# wall time of a few runs, the time per packet and the peak resident memory.
#
# usage: bench/scale.sh [build-dir] [runs] [packets...]
set -euo pipefail
build=${1:-build}
runs=${2:-3}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -ne 0 ] || sizes=(100000 1000000 4000000)

printf '%-10s %10s %12s %12s\n' "packets" "best ms" "ns/packet" "peak MB"
for n in "${sizes[@]}"; do
  capture=${BENCH_DIR:-/tmp}/pacsift-bench-$n.pcap
  [ -s "$capture" ] || "$build/bench/gen_capture" "$capture" "$n"
  best="" peak=0
  for ((r = 0; r < runs; r++)); do
    # Wall time and the peak resident set of the child, from getrusage.
    read -r ms kb < <(python3 -c '
import resource, subprocess, sys, time
t = time.perf_counter()
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
ms = (time.perf_counter() - t) * 1000
print(int(ms), resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
' "$build/pacsift" -n -r "$capture")
    [ -n "$best" ] && [ "$ms" -ge "$best" ] || best=$ms
    [ "$kb" -le "$peak" ] || peak=$kb
  done
  printf '%-10s %10s %12s %12s\n' "$n" "$best" "$(awk -v m="$best" -v n="$n" 'BEGIN {printf "%.0f", m * 1e6 / n}')" \
    "$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')"
done
