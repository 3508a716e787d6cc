#!/usr/bin/env bash
# GRE and MPLS from a capture file: this kernel sends neither, so a scapy
# script writes the frames (GRE over IPv4 and IPv6 with key, checksum and
# sequence number, a source route, bridged Ethernet, MPLS inside GRE, the
# enhanced GRE of PPTP, and MPLS label stacks over Ethernet) into a capture
# file that the real binary prints with and without -v.
. "$(dirname "$0")/lib/isolate.sh"
set -u

py=/usr/bin/python3
[ -x "$py" ] || { echo "needs /usr/bin/python3"; exit 77; }
(cd / && "$py" -I -c 'import scapy.all' 2>/dev/null) || { echo "needs python3-scapy"; exit 77; }
: "${PACSIFT:?}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    echo "--- printed:"
    cat "$work/out.txt" 2>/dev/null
    exit 1
}

# The printed text must hold these lines in this order, each whole.
expect_text() {
    printf '%s\n' "$@" >"$work/expected.txt"
    diff -u "$work/expected.txt" "$work/out.txt" >"$work/diff.txt" || { cat "$work/diff.txt"; fail "text differs"; }
}

(cd "$work" && "$py" -I - "$work/tunnels.pcap") <<'PY' || fail "writing the capture failed"
import sys
from scapy.all import Ether, IP, IPv6, ICMP, UDP, Raw, GRE, GRE_PPTP, wrpcap
from scapy.layers.l2 import GRErouting
from scapy.contrib.mpls import MPLS

def eth(payload, type=None):
    e = Ether(src="02:00:00:00:00:01", dst="02:00:00:00:00:02")
    if type is not None:
        e.type = type
    return e / payload

inner = IP(src="192.168.1.1", dst="192.168.2.2", id=7, flags="DF") / ICMP(id=1, seq=1) / Raw(b"ping")
udp = IP(src="192.168.1.1", dst="192.168.2.2", id=8) / UDP(sport=1000, dport=2000) / Raw(b"data")
outer = dict(src="10.0.0.1", dst="10.0.0.2", id=1)
frames = [
    eth(IP(**outer) / GRE(key_present=1, key=42) / inner),
    eth(IP(**outer) / GRE(chksum_present=1, chksum=0x1234, seqnum_present=1, sequence_number=7) / inner),
    eth(IP(**outer) / GRE(proto=0x6558) /
        Ether(src="02:00:00:00:00:0a", dst="02:00:00:00:00:0b") / inner),
    eth(IP(**outer) / GRE(routing_present=1, proto=0x0800, offset=4) /
        GRErouting(address_family=0x0800, SRE_offset=4, SRE_len=8, routing_info=bytes([1, 1, 1, 1, 2, 2, 2, 2])) /
        GRErouting(address_family=0, SRE_len=0) / inner),
    eth(IP(**outer) / GRE(proto=0x8847) / MPLS(label=100, s=1, ttl=64) / inner),
    eth(IPv6(src="2001:db8::1", dst="2001:db8::2") / GRE(proto=0x0800) / inner),
    eth(IP(**outer) / GRE_PPTP(seqnum_present=1, acknum_present=1, call_id=7, sequence_number=1, ack_number=2,
                               payload_len=36) / Raw(b"\xff\x03\x00\x21") / inner),
    eth(IP(**outer) / GRE_PPTP(seqnum_present=0, acknum_present=1, call_id=7, ack_number=3, payload_len=0)),
    eth(MPLS(label=16, cos=5, s=0, ttl=255) / MPLS(label=3, s=1, ttl=64) / udp, type=0x8847),
    eth(MPLS(label=2, s=1, ttl=1) / IPv6(src="2001:db8::1", dst="2001:db8::2", hlim=64) /
        UDP(sport=1000, dport=2000) / Raw(b"data"), type=0x8847),
    eth(MPLS(label=300, s=1, ttl=9) / Raw(b"\x00\x01\x02\x03"), type=0x8847),
]
wrpcap(sys.argv[1], frames)
PY

"$PACSIFT" -r "$work/tunnels.pcap" -t -n >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
expect_text \
    "IP 10.0.0.1 > 10.0.0.2: GREv0, key=0x2a, length 40: IP 192.168.1.1 > 192.168.2.2: ICMP echo request, id 1, seq 1, length 12" \
    "IP 10.0.0.1 > 10.0.0.2: GREv0, off 0x0, seq 7, length 44: IP 192.168.1.1 > 192.168.2.2: ICMP echo request, id 1, seq 1, length 12" \
    "IP 10.0.0.1 > 10.0.0.2: GREv0, length 50: IP 192.168.1.1 > 192.168.2.2: ICMP echo request, id 1, seq 1, length 12" \
    "IP 10.0.0.1 > 10.0.0.2: GREv0, off 0x4, (rtaf=ip 1.1.1.1 *2.2.2.2) , length 56: IP 192.168.1.1 > 192.168.2.2: ICMP echo request, id 1, seq 1, length 12" \
    "IP 10.0.0.1 > 10.0.0.2: GREv0, length 40: MPLS (label 100, exp 0, [S], ttl 64) IP 192.168.1.1 > 192.168.2.2: ICMP echo request, id 1, seq 1, length 12" \
    "IP6 2001:db8::1 > 2001:db8::2: GREv0, length 36: IP 192.168.1.1 > 192.168.2.2: ICMP echo request, id 1, seq 1, length 12" \
    "IP 10.0.0.1 > 10.0.0.2: GREv1, call 7, seq 1, ack 2, length 52: IP 192.168.1.1 > 192.168.2.2: ICMP echo request, id 1, seq 1, length 12" \
    "IP 10.0.0.1 > 10.0.0.2: GREv1, call 7, ack 3, no-payload, length 12" \
    "MPLS (label 16, exp 5, ttl 255) (label 3, exp 0, [S], ttl 64) IP 192.168.1.1.1000 > 192.168.2.2.2000: UDP, length 4" \
    "MPLS (label 2, exp 0, [S], ttl 1) IP6 2001:db8::1.1000 > 2001:db8::2.2000: UDP, length 4" \
    "MPLS (label 300, exp 0, [S], ttl 9)" \
    "	0x0000:  0001 0203                                ...."

"$PACSIFT" -r "$work/tunnels.pcap" -t -n -v -e >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
grep -F -e "GREv" -e "MPLS" -e "	(label" "$work/out.txt" >"$work/grep.txt"
mv "$work/grep.txt" "$work/out.txt"
expect_text \
    "    10.0.0.1 > 10.0.0.2: GREv0, Flags [key present], key=0x2a, proto IPv4 (0x0800), length 40" \
    "    10.0.0.1 > 10.0.0.2: GREv0, Flags [checksum present, sequence# present], sum 0x1234, off 0x0, seq 7, proto IPv4 (0x0800), length 44" \
    "    10.0.0.1 > 10.0.0.2: GREv0, Flags [none], proto TEB (0x6558), length 50" \
    "    10.0.0.1 > 10.0.0.2: GREv0, Flags [routing present], sum 0x0, off 0x4, (rtaf=ip 1.1.1.1 *2.2.2.2) , proto IPv4 (0x0800), length 56" \
    "    10.0.0.1 > 10.0.0.2: GREv0, Flags [none], proto MPLS unicast (0x8847), length 40" \
    "	MPLS (label 100, exp 0, [S], ttl 64)" \
    "02:00:00:00:00:01 > 02:00:00:00:00:02, ethertype IPv6 (0x86dd), length 90: (hlim 64, next-header GRE (47) payload length: 36) 2001:db8::1 > 2001:db8::2: GREv0, Flags [none], proto IPv4 (0x0800), length 36" \
    "    10.0.0.1 > 10.0.0.2: GREv1, Flags [key present, sequence# present, ack present], call 7, seq 1, ack 2, proto PPP (0x880b), length 52" \
    "    10.0.0.1 > 10.0.0.2: GREv1, Flags [key present, ack present], call 7, ack 3, no-payload, proto PPP (0x880b), length 12" \
    "02:00:00:00:00:01 > 02:00:00:00:00:02, ethertype MPLS unicast (0x8847), length 54: MPLS (label 16, exp 5, ttl 255)" \
    "	(label 3 (implicit NULL), exp 0, [S], ttl 64)" \
    "02:00:00:00:00:01 > 02:00:00:00:00:02, ethertype MPLS unicast (0x8847), length 70: MPLS (label 2 (IPv6 explicit NULL), exp 0, [S], ttl 1)" \
    "02:00:00:00:00:01 > 02:00:00:00:00:02, ethertype MPLS unicast (0x8847), length 22: MPLS (label 300, exp 0, [S], ttl 9)"
echo "gre_mpls_file: ok"
