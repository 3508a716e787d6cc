#!/bin/bash
# Listener discovery on a live link: a socket joining an IPv6 multicast
# group on one end of a veth pair makes the kernel send MLDv2 reports;
# they are captured with -w and printed from the file with -v.  The
# reports follow a hop-by-hop router-alert header, so the filter is ip6.
set -u
[ "$(id -u)" = 0 ] || exit 77
command -v ip >/dev/null && command -v python3 >/dev/null || exit 77

ns=pacsift_mld_$$
tmp=$(mktemp -d)
cleanup() {
    [ -n "${cap:-}" ] && kill "$cap" 2>/dev/null && wait "$cap" 2>/dev/null
    ip netns del "$ns" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

ip netns add "$ns" || exit 77
ip -n "$ns" link add m0 type veth peer name m1 || exit 77
ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.force_mld_version=2 2>/dev/null
ip -n "$ns" link set m0 up
ip -n "$ns" link set m1 up
sleep 2 # duplicate address detection and the link's own reports

ip netns exec "$ns" "$PACSIFT" -i m1 -w "$tmp/mld.pcap" -U ip6 2>"$tmp/err" &
cap=$!
sleep 1

ip netns exec "$ns" python3 -I - <<'PY'
import socket, struct, time
idx = socket.if_nametoindex("m0")
s = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
group = socket.inet_pton(socket.AF_INET6, "ff05::1:3")
s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_JOIN_GROUP, group + struct.pack("@I", idx))
time.sleep(1.5)
s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_LEAVE_GROUP, group + struct.pack("@I", idx))
time.sleep(1.5)
PY

sleep 1
kill "$cap"
wait "$cap" 2>/dev/null
cap=

out=$("$PACSIFT" -v -n -r "$tmp/mld.pcap" 2>&1)
echo "$out"
fail=0
echo "$out" | grep -q 'ICMP6, multicast listener report v2, 1 group record(s) \[gaddr ff05::1:3 to_ex, 0 source(s)\]' ||
    { echo "FAIL: no join report for ff05::1:3"; fail=1; }
echo "$out" | grep -q '\[gaddr ff05::1:3 to_in, 0 source(s)\]' ||
    { echo "FAIL: no leave report for ff05::1:3"; fail=1; }
echo "$out" | grep -q '\[icmp6 sum ok\] ICMP6, multicast listener report v2' ||
    { echo "FAIL: report checksum not verified"; fail=1; }
exit $fail
