#!/usr/bin/env bash
# Measures the printers that print field by field, one protocol at a time,
# on the deterministic captures of bench/gen_protocols (BGP, SMB, SNMP,
# 802.11 with radiotap, NFSv3, DNS, OSPFv2) and, for reference, on the
# TCP/IP mix of bench/gen_capture:
#
#  1. the median wall time of pacsift at -n, -n -v and -n -vv against the
#     floor (b), the libpcap reader writing one hand-formatted line per
#     packet, on the same file, the commands alternating run by run;
#  2. callgrind's instruction count per packet and per output byte, with
#     the start-up cost (the same command on an empty capture) subtracted.
#     Instruction counts do not move with the machine's load.
#
# usage: bench/protocols.sh [build-dir] [packets] [runs] [callgrind-packets]
#        (defaults: build 200000 5 20000; callgrind-packets 0 skips part 2)
# PROTOCOLS="bgp dns" limits the captures measured.
set -euo pipefail
build=${1:-build}
packets=${2:-200000}
runs=${3:-5}
cg_packets=${4:-20000}
dir=${BENCH_DIR:-/tmp}
protocols=(${PROTOCOLS:-bgp smb snmp radiotap nfs dns ospf mix})
levels=("-n" "-n -v" "-n -vv")

capture() { # protocol packets -> path of the capture, generated once
  local path=$dir/pacsift-$1-$2.pcap
  if [ ! -s "$path" ]; then
    if [ "$1" = mix ]; then
      "$build/bench/gen_capture" "$path" "$2"
    else
      "$build/bench/gen_protocols" "$1" "$path" "$2"
    fi
  fi
  echo "$path"
}

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ms_now() { echo $(( $(date +%s%N) / 1000000 )); }

printf '%-9s %8s %9s' "capture" "packets" "(b) ms"
for l in "${levels[@]}"; do printf ' %9s %7s' "${l// /} ms" "vs (b)"; done
echo
for proto in "${protocols[@]}"; do
  file=$(capture "$proto" "$packets")
  declare -A t=()
  for ((r = 0; r < runs; r++)); do
    s=$(ms_now); "$build/bench/bare_read" line "$file" >/dev/null; e=$(ms_now)
    t[b]+="$((e - s)) "
    for i in "${!levels[@]}"; do
      s=$(ms_now); "$build/pacsift" ${levels[$i]} -r "$file" >/dev/null 2>&1; e=$(ms_now)
      t[$i]+="$((e - s)) "
    done
  done
  b=$(echo "${t[b]}" | median)
  printf '%-9s %8s %9s' "$proto" "$packets" "$b"
  for i in "${!levels[@]}"; do
    m=$(echo "${t[$i]}" | median)
    printf ' %9s %7s' "$m" "$(awk -v m="$m" -v b="$b" 'BEGIN {printf "%.2f", (b > 0 ? m / b : 0)}')"
  done
  echo
  unset t
done

[ "$cg_packets" -gt 0 ] || exit 0
command -v valgrind >/dev/null || { echo "valgrind not found: no instruction counts"; exit 0; }
instructions() { # options file -> instructions executed
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/pacsift" $1 -r "$2" 2>&1 >/dev/null |
    awk '/Collected :/ {print $4}'
}
echo
printf '%-9s %-8s %12s %12s %10s\n' "capture" "options" "instr/pkt" "bytes/pkt" "instr/byte"
for proto in "${protocols[@]}"; do
  file=$(capture "$proto" "$cg_packets")
  empty=$(capture "$proto" 0)
  for l in "${levels[@]}"; do
    full=$(instructions "$l" "$file")
    start=$(instructions "$l" "$empty")
    out=$("$build/pacsift" $l -r "$file" 2>/dev/null | wc -c)
    awk -v f="$full" -v s="$start" -v o="$out" -v n="$cg_packets" -v p="$proto" -v l="${l// /}" 'BEGIN {
      printf "%-9s %-8s %12.0f %12.1f %10.1f\n", p, l, (f - s) / n, o / n, (o > 0 ? (f - s) / o : 0) }'
  done
done
