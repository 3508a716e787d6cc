#!/usr/bin/env bash
# ARP on a live link: two network namespaces joined by a veth pair; a ping
# from one to the other makes the kernel resolve the address.  The real
# binary captures the request and the reply on one end, then prints the
# saved file with -e -v.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null && command -v ping >/dev/null || { echo "needs ip and ping"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init psarp$$

mac_a=02:00:5e:10:00:01
mac_b=02:00:5e:10:00:02
ip_a=192.0.2.1
ip_b=192.0.2.2

netns_pair
ip -n "$ns_a" link set va address $mac_a
ip -n "$ns_b" link set vb address $mac_b
netns_addr $ip_a $ip_b
netns_up

ip netns exec "$ns_a" "$PACSIFT" -i va -c 2 -w "$work/arp.pcap" arp 2>"$work/capture.err" &
capture_pid=$!

wait_for_banner || fail "no listening banner"

ip netns exec "$ns_a" ping -c 1 -W 2 $ip_b >/dev/null || fail "ping got no answer"

wait_for_exit || fail "the capture did not stop after 2 packets"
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
