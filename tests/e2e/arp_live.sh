#!/usr/bin/env bash
# ARP on a live link: two network namespaces joined by a veth pair; a ping
# from one to the other makes the kernel resolve the address.  The real
# binary captures the request and the reply on one end, then prints the
# saved file with -e -v.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null && command -v ping >/dev/null || { echo "needs ip and ping"; exit 77; }
: "${PACSIFT:?}"

tag=psarp$$
ns_a=$tag-a
ns_b=$tag-b
work=$(mktemp -d)
capture_pid=""

cleanup() {
    [ -n "$capture_pid" ] && kill "$capture_pid" 2>/dev/null
    ip netns del "$ns_a" 2>/dev/null
    ip netns del "$ns_b" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- printed:"
    cat "$work/out.txt" 2>/dev/null
    echo "--- capture stderr:"
    cat "$work/capture.err" 2>/dev/null
    exit 1
}

mac_a=02:00:5e:10:00:01
mac_b=02:00:5e:10:00:02
ip_a=192.0.2.1
ip_b=192.0.2.2

ip netns add "$ns_a" || exit 77
ip netns add "$ns_b" || exit 77
ip -n "$ns_a" link add va type veth peer name vb netns "$ns_b" || exit 77
ip -n "$ns_a" link set va address $mac_a
ip -n "$ns_b" link set vb address $mac_b
ip -n "$ns_a" addr add $ip_a/24 dev va
ip -n "$ns_b" addr add $ip_b/24 dev vb
for ns in "$ns_a" "$ns_b"; do
    ip -n "$ns" link set lo up
done
ip -n "$ns_a" link set va up
ip -n "$ns_b" link set vb up

ip netns exec "$ns_a" "$PACSIFT" -i va -c 2 -w "$work/arp.pcap" arp 2>"$work/capture.err" &
capture_pid=$!

# Wait until the capture is open.
for _ in $(seq 50); do
    grep -q "listening on" "$work/capture.err" 2>/dev/null && break
    kill -0 "$capture_pid" 2>/dev/null || fail "the capture ended early"
    sleep 0.1
done
grep -q "listening on" "$work/capture.err" || fail "no listening banner"

ip netns exec "$ns_a" ping -c 1 -W 2 $ip_b >/dev/null || fail "ping got no answer"

for _ in $(seq 50); do
    kill -0 "$capture_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$capture_pid" 2>/dev/null; then
    fail "the capture did not stop after 2 packets"
fi
wait "$capture_pid" || fail "the capture exited with status $?"
capture_pid=""

"$PACSIFT" -r "$work/arp.pcap" -t -n -e -v >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"

request="$mac_a > ff:ff:ff:ff:ff:ff, ethertype ARP (0x0806), length 42: Ethernet (len 6), IPv4 (len 4), Request who-has $ip_b tell $ip_a, length 28"
reply="$mac_b > $mac_a, ethertype ARP (0x0806), length 42: Ethernet (len 6), IPv4 (len 4), Reply $ip_b is-at $mac_b, length 28"

[ "$(wc -l <"$work/out.txt")" -eq 2 ] || fail "expected 2 lines"
[ "$(sed -n 1p "$work/out.txt")" = "$request" ] || fail "request line"
[ "$(sed -n 2p "$work/out.txt")" = "$reply" ] || fail "reply line"

# The same capture without -e and -v: the ARP text alone.
"$PACSIFT" -r "$work/arp.pcap" -t -n >"$work/out.txt" 2>/dev/null || fail "reading the capture failed"
[ "$(sed -n 1p "$work/out.txt")" = "ARP, Request who-has $ip_b tell $ip_a, length 28" ] || fail "plain request"
[ "$(sed -n 2p "$work/out.txt")" = "ARP, Reply $ip_b is-at $mac_b, length 28" ] || fail "plain reply"
echo "arp_live: ok"
