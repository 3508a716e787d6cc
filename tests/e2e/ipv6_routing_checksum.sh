#!/usr/bin/env bash
# TCP and UDP checksums over IPv6 with a routing header: the pseudo-header
# uses the final destination (the last address of the routing header), not
# the destination field.  The packets and their checksums are made by scapy,
# independently of the printers, then printed with -v by the real binary.
. "$(dirname "$0")/lib/isolate.sh"
set -u
: "${PACSIFT:?}"
/usr/bin/python3 -I -c 'import scapy' 2>/dev/null || { echo "needs python3-scapy"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$work" && /usr/bin/python3 -I - <<'PY' || exit 1
from scapy.all import Ether, IPv6, IPv6ExtHdrRouting, TCP, UDP, Raw, wrpcap
base = Ether(src="02:00:00:00:00:01", dst="02:00:00:00:00:02") / IPv6(src="2001:db8::1", dst="2001:db8::a")
rh = IPv6ExtHdrRouting(addresses=["2001:db8::b", "2001:db8::c"], segleft=2)
good = [
    base / rh / UDP(sport=4000, dport=4001) / Raw(b"routed datagram"),
    base / rh / TCP(sport=40000, dport=9, flags="S", seq=1, window=1024),
]
bad = base / rh / UDP(sport=4000, dport=4001, chksum=0x1234) / Raw(b"routed datagram")
wrpcap("rh.pcap", good + [bad])
PY

out=$("$PACSIFT" -t -n -v -r "$work/rh.pcap" 2>/dev/null) || { echo "FAIL: printing"; exit 1; }
echo "$out"
lines=$(echo "$out" | grep -c .)
[ "$(echo "$out" | grep -c 'udp sum ok')" -eq 1 ] || { echo "FAIL: the routed UDP checksum is not verified"; exit 1; }
[ "$(echo "$out" | grep -c 'cksum 0x[0-9a-f]* (correct)')" -eq 1 ] || { echo "FAIL: the routed TCP checksum is not verified"; exit 1; }
echo "$out" | grep -q 'bad udp cksum 0x1234 ->' || { echo "FAIL: the wrong UDP checksum is not reported"; exit 1; }
echo ok
