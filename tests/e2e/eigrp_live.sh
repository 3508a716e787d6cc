#!/usr/bin/env bash
# EIGRP on a live link: two FRR eigrpd routers in network namespaces joined
# by a veth pair say hello (parameters, software version), form the
# adjacency (Updates with the Init flag, acknowledgements) and exchange
# their routes (IPv4 internal routes, End-of-Table).  The real binary
# captures on one side with -w; the saved file is printed and checked.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
frr=/usr/lib/frr
[ -x $frr/eigrpd ] && [ -x $frr/zebra ] || { echo "needs frr (eigrpd, zebra)"; exit 77; }
id frr >/dev/null 2>&1 || { echo "needs the frr user"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init ps-eigrp-$$
for side in a b; do
    for d in eigrpd zebra; do
        register_cleanup "[ -f \"\$work/$side/$d.pid\" ] && kill \"\$(cat \"\$work/$side/$d.pid\")\" 2>/dev/null"
    done
done

netns_pair "$ns_a" eig-a "$ns_b" eig-b
netns_up
netns_addr 192.0.2.1 192.0.2.2
ip -n "$ns_a" addr add 10.255.0.1/32 dev lo
ip -n "$ns_b" addr add 10.255.0.2/32 dev lo
chmod 755 "$work"
for side in a b; do
    mkdir -p "$work/$side"
    cat >"$work/$side/eigrpd.conf" <<CONF
hostname e$side
router eigrp 10
 network 192.0.2.0/24
 network 10.255.0.0/24
CONF
    echo "hostname z$side" >"$work/$side/zebra.conf"
    chown -R frr:frr "$work/$side"
done

ip netns exec "$ns_a" "$PACSIFT" -i eig-a --immediate-mode -w "$work/eigrp.pcap" -U ip proto 88 \
    2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

for side in a b; do
    ns=$ns_a
    [ $side = b ] && ns=$ns_b
    d=$work/$side
    for daemon in zebra eigrpd; do
        ip netns exec "$ns" $frr/$daemon -d -f "$d/$daemon.conf" -i "$d/$daemon.pid" -z "$d/zserv.api" \
            --vty_socket "$d" -u frr -g frr >"$d/$daemon.out" 2>&1 || fail "$daemon $side did not start"
    done
done

for _ in $(seq 150); do
    "$PACSIFT" -r "$work/eigrp.pcap" -n -v 2>/dev/null >"$work/out.txt"
    grep -q "prefix 10.255.0.1/32" "$work/out.txt" && grep -q "prefix 10.255.0.2/32" "$work/out.txt" && break
    sleep 0.1
done
kill -INT "$capture_pid"
wait "$capture_pid"
capture_pid=""

"$PACSIFT" -r "$work/eigrp.pcap" -t -n >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
want() { grep -Eq -- "$1" "$work/out.txt" || fail "no line matching: $1"; }
want '^IP 192\.0\.2\.[12] > 224\.0\.0\.10: EIGRP v2, Hello, AS 10, seq 0, ack 0, length 40$'
want '^IP 192\.0\.2\.[12] > 192\.0\.2\.[12]: EIGRP v2, Update, AS 10, seq [0-9]+, ack [0-9]+, length [0-9]+$'
"$PACSIFT" -r "$work/eigrp.pcap" -t -n -v >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
want $'^\tchecksum 0x[0-9a-f]{4} \\(correct\\), Flags \\[Init\\], virtual router 0$'
want $'^\tchecksum 0x[0-9a-f]{4} \\(correct\\), Flags \\[End-of-Table\\], virtual router 0$'
want $'^\t  Parameters \\(0x0001\\), length 12: K1 1, K2 0, K3 1, K4 0, K5 0, K6 0, holdtime 15s$'
want $'^\t  Software Version \\(0x0004\\), length 8: OS [0-9]+\\.[0-9]+, EIGRP [0-9]+\\.[0-9]+$'
want $'^\t  IPv4 Internal Route \\(0x0102\\), length 29: prefix 10\\.255\\.0\\.[12]/32, nexthop self$'
grep -q "incorrect\|\[|eigrp\]\|bad length\|Unknown" "$work/out.txt" && fail "a damaged EIGRP packet in the capture"
echo "eigrp_live: ok"
