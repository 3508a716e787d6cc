#!/usr/bin/env bash
# Babel on a live link: two babeld nodes in network namespaces joined by a
# veth pair meet (multicast Hellos, IHUs), dump their tables on request and
# announce one IPv4 and one IPv6 route each (Updates with a Router-Id and a
# Next Hop).  The real binary captures on one side with -w; the saved file
# is printed at two verbosities and the texts are checked.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
babeld=$(command -v babeld || echo /usr/sbin/babeld)
[ -x "$babeld" ] || { echo "needs babeld"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init ps-babel-$$
register_cleanup '[ -f "$work/a.pid" ] && kill "$(cat "$work/a.pid")" 2>/dev/null'
register_cleanup '[ -f "$work/b.pid" ] && kill "$(cat "$work/b.pid")" 2>/dev/null'

netns_pair "$ns_a" bab-a "$ns_b" bab-b
netns_up
netns_addr 192.0.2.1 192.0.2.2
ip -n "$ns_a" addr add 10.255.0.1/32 dev lo
ip -n "$ns_b" addr add 10.255.0.2/32 dev lo
ip -n "$ns_a" addr add 2001:db8:ff::1/128 dev lo
ip -n "$ns_b" addr add 2001:db8:ff::2/128 dev lo

# babeld speaks from the link-local addresses: wait until both are usable.
for _ in $(seq 50); do
    ip -n "$ns_a" -6 addr show dev bab-a scope link | grep -v tentative | grep -q inet6 &&
        ip -n "$ns_b" -6 addr show dev bab-b scope link | grep -v tentative | grep -q inet6 && break
    sleep 0.1
done

ip netns exec "$ns_a" "$PACSIFT" -i bab-a --immediate-mode -w "$work/babel.pcap" -U udp port 6696 \
    2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

for side in a b; do
    ns=$ns_a
    [ $side = b ] && ns=$ns_b
    ip netns exec "$ns" "$babeld" -D -I "$work/$side.pid" -S "$work/$side.state" -L "$work/$side.log" \
        -C 'default hello-interval 1' -C 'redistribute local ip 10.255.0.0/24' \
        -C 'redistribute local ip 2001:db8:ff::/64' -C 'redistribute local deny' \
        -C "interface bab-$side type wired" "bab-$side" || fail "babeld $side did not start"
done

for _ in $(seq 100); do
    "$PACSIFT" -r "$work/babel.pcap" -n -v 2>/dev/null >"$work/out.txt"
    grep -q "IHU (5)" "$work/out.txt" && grep -q "Update (8), length 14: 10.255.0.2/32" "$work/out.txt" &&
        grep -q "Update (8), length 14: 10.255.0.1/32" "$work/out.txt" && break
    sleep 0.1
done
kill -INT "$capture_pid"
wait "$capture_pid"
capture_pid=""

"$PACSIFT" -r "$work/babel.pcap" -t -n >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
want() { grep -Eq -- "$1" "$work/out.txt" || fail "no line matching: $1"; }
want '^IP6 fe80::[0-9a-f:]+\.6696 > ff02::1:6\.6696: Babel v2, (Hello, )?IHU( x2)?, length [0-9]+$'
want '^IP6 fe80::[0-9a-f:]+\.6696 > ff02::1:6\.6696: Babel v2, Hello, Update, Router-Id, Update, Next Hop, Update, Route Request, length [0-9]+$'
grep -q "\[|babel\]\|bad\|Unknown" "$work/out.txt" && fail "a damaged Babel packet in the capture"

"$PACSIFT" -r "$work/babel.pcap" -t -n -v >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
want $'^\t  Hello \\(4\\), length 6: seqno [0-9]+, interval 1\\.00s$'
want $'^\t  IHU \\(5\\), length 14: fe80::[0-9a-f:]+, rxcost 96, interval 3\\.00s$'
want $'^\t  Router-Id \\(6\\), length 10: [0-9a-f]{4}(:[0-9a-f]{4}){3}$'
want $'^\t  Update \\(8\\), length 26: 2001:db8:ff::[12]/128, metric 0, seqno [0-9]+, interval 4\\.00s, Flags \\[Default Prefix\\], router-id [0-9a-f:]+$'
want $'^\t  Next Hop \\(7\\), length 6: 192\\.0\\.2\\.[12]$'
want $'^\t  Update \\(8\\), length 14: 10\\.255\\.0\\.[12]/32, metric 0, seqno [0-9]+, interval 4\\.00s, router-id [0-9a-f:]+$'
want $'^\t  Route Request \\(9\\), length 2: any \\(full dump\\)$'
echo "babel_live: ok"
