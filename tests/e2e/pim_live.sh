#!/usr/bin/env bash
# PIM on a live link: two FRR pimd routers in network namespaces joined by
# a veth pair send their Hellos (holdtime, LAN prune delay, DR priority,
# generation id, secondary address list).  The kernel here lacks multicast
# routing, so the routers form neighbourships and send nothing more; the
# other messages are covered by the printer's table test.  The real binary
# captures on one side with -w; the saved file is printed and checked.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
frr=/usr/lib/frr
[ -x $frr/pimd ] && [ -x $frr/zebra ] || { echo "needs frr (pimd, zebra)"; exit 77; }
id frr >/dev/null 2>&1 || { echo "needs the frr user"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init ps-pim-$$
for side in a b; do
    for d in pimd zebra; do
        register_cleanup "[ -f \"\$work/$side/$d.pid\" ] && kill \"\$(cat \"\$work/$side/$d.pid\")\" 2>/dev/null"
    done
done

netns_pair "$ns_a" pim-a "$ns_b" pim-b
netns_up
netns_addr 192.0.2.1 192.0.2.2
chmod 755 "$work"
for side in a b; do
    mkdir -p "$work/$side"
    cat >"$work/$side/pimd.conf" <<CONF
hostname p$side
interface pim-$side
 ip pim
 ip pim hello 1 5
CONF
    echo "hostname z$side" >"$work/$side/zebra.conf"
    chown -R frr:frr "$work/$side"
done

ip netns exec "$ns_a" "$PACSIFT" -i pim-a --immediate-mode -w "$work/pim.pcap" -U pim 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

for side in a b; do
    ns=$ns_a
    [ $side = b ] && ns=$ns_b
    d=$work/$side
    for daemon in zebra pimd; do
        ip netns exec "$ns" $frr/$daemon -d -f "$d/$daemon.conf" -i "$d/$daemon.pid" -z "$d/zserv.api" \
            --vty_socket "$d" -u frr -g frr >"$d/$daemon.out" 2>&1 || fail "$daemon $side did not start"
    done
done

for _ in $(seq 100); do
    "$PACSIFT" -r "$work/pim.pcap" -n -v 2>/dev/null >"$work/out.txt"
    grep -q "192.0.2.1 > 224.0.0.13: PIMv2, Hello" "$work/out.txt" &&
        grep -q "192.0.2.2 > 224.0.0.13: PIMv2, Hello" "$work/out.txt" &&
        grep -q "Address List" "$work/out.txt" && break
    sleep 0.1
done
kill -INT "$capture_pid"
wait "$capture_pid"
capture_pid=""

"$PACSIFT" -r "$work/pim.pcap" -t -n >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
want() { grep -Eq -- "$1" "$work/out.txt" || fail "no line matching: $1"; }
want '^IP 192\.0\.2\.[12] > 224\.0\.0\.13: PIMv2, Hello, length [0-9]+$'
"$PACSIFT" -r "$work/pim.pcap" -t -n -v >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
want $'^\tchecksum 0x[0-9a-f]{4} \\(correct\\)$'
want $'^\t  Holdtime \\(1\\), length 2: 5s$'
want $'^\t  LAN Prune Delay \\(2\\), length 4: T-bit clear, LAN delay 500ms, Override interval 2500ms$'
want $'^\t  DR Priority \\(19\\), length 4: 1$'
want $'^\t  Generation ID \\(20\\), length 4: 0x[0-9a-f]{8}$'
want $'^\t  Address List \\(24\\), length 18: fe80::[0-9a-f:]+$'
grep -q "incorrect\|\[|pim\]\|bad length\|Unknown" "$work/out.txt" && fail "a damaged PIM message in the capture"
echo "pim_live: ok"
