#!/usr/bin/env bash
# Spanning-tree BPDUs on a live link: a Linux bridge with STP on, in its own
# network namespace, sends configuration BPDUs on its port; the real binary
# captures them on the far end of the port's veth pair, then prints the
# saved file plain, with -v and with -e.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init psstp$$
ns_br=$tag-b

br_mac=02:00:5e:20:00:01
port_mac=02:00:5e:20:00:02

netns_add "$ns_br"
netns_add "$ns_a"
ip -n "$ns_br" link add br0 type bridge stp_state 1 priority 28672 hello_time 100 forward_delay 400 \
    max_age 1200 2>/dev/null || { echo "no bridge with STP"; exit 77; }
ip -n "$ns_br" link set br0 address $br_mac
ip -n "$ns_br" link add vb type veth peer name va netns "$ns_a" || exit 77
ip -n "$ns_br" link set vb address $port_mac
ip -n "$ns_br" link set vb master br0 || exit 77
ip -n "$ns_a" link set va up
ip -n "$ns_a" link set lo up

ip netns exec "$ns_a" "$PACSIFT" -i va -c 2 -w "$work/stp.pcap" stp 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

ip -n "$ns_br" link set vb up
ip -n "$ns_br" link set br0 up

wait_for_exit "$capture_pid" 100 || fail "no 2 BPDUs within 10 seconds"
wait "$capture_pid" || fail "the capture exited with status $?"
capture_pid=""

# The bridge is the root: root and bridge identifiers are its own, the
# path cost 0; timers as configured (hello 1 s, max age 12 s, forward
# delay 4 s).
bridge_id=7000.${br_mac}
"$PACSIFT" -r "$work/stp.pcap" -t -n >"$work/out.txt" 2>/dev/null || fail "reading the capture failed"
[ "$(wc -l <"$work/out.txt")" -eq 2 ] || fail "expected 2 lines"
line=$(sed -n 1p "$work/out.txt")
case "$line" in
"STP 802.1d, Config, Flags ["*"], bridge-id $bridge_id.80"??", length 35") ;;
*) fail "plain line" ;;
esac
port_id=${line#*bridge-id $bridge_id.}
port_id=${port_id%%,*}
flags=${line#*Flags \[}
flags=${flags%%\]*}

"$PACSIFT" -r "$work/stp.pcap" -t -n -v >"$work/out.txt" 2>/dev/null || fail "reading with -v failed"
expected="STP 802.1d, Config, Flags [$flags], bridge-id $bridge_id.$port_id, length 35
	message-age 0.00s, max-age 12.00s, hello-time 1.00s, forwarding-delay 4.00s
	root-id $bridge_id, root-pathcost 0"
[ "$(sed -n 1,3p "$work/out.txt")" = "$expected" ] || fail "-v text"

"$PACSIFT" -r "$work/stp.pcap" -t -n -e >"$work/out.txt" 2>/dev/null || fail "reading with -e failed"
expected="$port_mac > 01:80:c2:00:00:00, 802.3, length 52: LLC, dsap STP (0x42) Individual, ssap STP (0x42) Command, ctrl 0x03: STP 802.1d, Config, Flags [$flags], bridge-id $bridge_id.$port_id, length 35"
[ "$(sed -n 1p "$work/out.txt")" = "$expected" ] || fail "-e line"
echo "stp_live: ok"
