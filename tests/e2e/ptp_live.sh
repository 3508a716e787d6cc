#!/usr/bin/env bash
# PTP from linuxptp: two ptp4l instances with software time stamps on the
# ends of a veth pair, one a master by its priority, the other slave only;
# the real binary captures what they send over layer 2 (end-to-end delay)
# and over UDP (peer delay) and prints it.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
command -v ptp4l >/dev/null || { echo "needs ptp4l"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init ps-ptp$$
netns_pair "$ns_a" ptpa "$ns_b" ptpb
ip -n "$ns_a" link set ptpa address 02:00:5e:40:00:01
ip -n "$ns_b" link set ptpb address 02:00:5e:40:00:02
netns_addr 192.0.2.1 192.0.2.2
netns_up

cat >"$work/master.cfg" <<CONF
[global]
priority1 100
logSyncInterval -3
logAnnounceInterval -2
logMinPdelayReqInterval -2
uds_address $work/master.socket
CONF
cat >"$work/slave.cfg" <<CONF
[global]
slaveOnly 1
logMinPdelayReqInterval -2
uds_address $work/slave.socket
CONF

pids=()
register_cleanup 'for p in "${pids[@]}"; do kill $p 2>/dev/null; wait $p 2>/dev/null; done'

# run_pair <transport option...>: both daemons, until the capture is done.
run_pair() {
    ip netns exec "$ns_a" ptp4l -S "$@" -i ptpa -f "$work/master.cfg" >"$work/master.log" 2>&1 &
    pids+=($!)
    ip netns exec "$ns_b" ptp4l -S "$@" -i ptpb -f "$work/slave.cfg" >"$work/slave.log" 2>&1 &
    pids+=($!)
    wait_for_exit "$capture_pid" 100 || fail "no PTP messages within 10 seconds"
    wait "$capture_pid" || fail "the capture exited with status $?"
    capture_pid=""
    for p in "${pids[@]}"; do kill $p 2>/dev/null; wait $p 2>/dev/null; done
    pids=()
}
fail_also "master log" "$work/master.log"
fail_also "slave log" "$work/slave.log"

ip netns exec "$ns_b" "$PACSIFT" -i ptpb -c 12 -w "$work/l2.pcap" ether proto 0x88f7 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"
run_pair -2

"$PACSIFT" -r "$work/l2.pcap" -t -n >"$work/out.txt" 2>/dev/null || fail "reading the layer 2 capture failed"
grep -qx 'PTPv2, Announce, domain 0, source 02005e.fffe.400001-1, seq [0-9]*, length 64' "$work/out.txt" ||
    fail "announce line"
grep -qx 'PTPv2, Sync, domain 0, source 02005e.fffe.400001-1, seq [0-9]*, length 44' "$work/out.txt" || fail "sync line"
grep -qx 'PTPv2, Follow_Up, domain 0, source 02005e.fffe.400001-1, seq [0-9]*, length 44' "$work/out.txt" ||
    fail "follow-up line"
"$PACSIFT" -r "$work/l2.pcap" -t -n -v >"$work/out.txt" 2>/dev/null || fail "reading with -v failed"
grep -qx '	grandmaster priority1 100, clock class 248, accuracy unknown (0xfe), offset scaled log variance 0xffff, priority2 128' \
    "$work/out.txt" || fail "announce quality line"
grep -qx '	grandmaster identity 02005e.fffe.400001, steps removed 0, time source internal oscillator (0xa0)' \
    "$work/out.txt" || fail "announce grandmaster line"
grep -qE '^	precise origin timestamp [0-9]+\.[0-9]{9}$' "$work/out.txt" || fail "follow-up timestamp"

ip netns exec "$ns_b" "$PACSIFT" -i ptpb -c 12 -w "$work/udp.pcap" udp port 319 or udp port 320 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner (UDP)"
run_pair -4 -P

"$PACSIFT" -r "$work/udp.pcap" -t -n -v >"$work/out.txt" 2>/dev/null || fail "reading the UDP capture failed"
grep -qE '^    192\.0\.2\.2\.319 > 224\.0\.0\.107\.319: PTPv2, Pdelay_Req, domain 0, source 02005e\.fffe\.400002-1, seq [0-9]+, length 54$' \
    "$work/out.txt" || fail "peer delay request"
grep -qE '^	requesting port 02005e\.fffe\.40000[12]-1$' "$work/out.txt" || fail "requesting port"
echo "ptp_live: ok"
