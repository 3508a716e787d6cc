#!/usr/bin/env bash
# Frame relay (data-link type 107) and multilink frame relay (type 182) from
# capture files: the kernel has no frame-relay devices, so a Python script
# writes the frames (an IPv4 datagram in the multiprotocol encapsulation, the
# same in the Cisco encapsulation, an ANSI LMI status message, an FRF.16
# Hello and a data fragment) into capture files that the real binary prints.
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

expect_text() {
    printf '%s\n' "$@" >"$work/expected.txt"
    diff -u "$work/expected.txt" "$work/out.txt" >"$work/diff.txt" || { cat "$work/diff.txt"; fail "text differs"; }
}

(cd "$work" && "$py" -I - "$work") <<'PY' || fail "writing the captures failed"
import struct, sys
from scapy.all import IP, UDP, Raw, raw

out = sys.argv[1]
ip = raw(IP(src="10.0.0.1", dst="10.0.0.2") / UDP(sport=1234, dport=5678) / Raw(b"hi"))

def write(name, linktype, frames):
    with open(f"{out}/{name}", "wb") as f:
        f.write(struct.pack("<IHHiIII", 0xa1b2c3d4, 2, 4, 0, 0, 65535, linktype))
        for i, frame in enumerate(frames):
            f.write(struct.pack("<IIII", 1000 + i, 0, len(frame), len(frame)))
            f.write(frame)

dlci100 = bytes([0x18, 0x41])
lmi = bytes([0x00, 0x01, 0x03, 0x08, 0x00, 0x7d, 0x95, 0x01, 0x01, 0x00, 0x03, 0x02, 0x06, 0x05,
             0x07, 0x03, 0x06, 0xa0, 0x8a])
write("fr.pcap", 107, [dlci100 + b"\x03\xcc" + ip, dlci100 + b"\x08\x00" + ip, lmi,
                       bytes([0x19, 0x41, 0x03, 0xcc])])
hello = bytes([0xe1, 0x00, 0x04, 0x01, 0x06]) + b"abcd" + bytes([0x03, 0x06, 0xde, 0xad, 0xbe, 0xef])
write("mfr.pcap", 182, [hello, b"\xc0\x05" + dlci100 + b"\x03\xcc" + ip])
PY

udp="IP 10.0.0.1.1234 > 10.0.0.2.5678: UDP, length 2"

"$PACSIFT" -t -n -r "$work/fr.pcap" >"$work/out.txt" 2>/dev/null || fail "exit status $?"
expect_text "$udp" "$udp" \
    "Q.933, ANSI, codeset 5, Status Reply, TX Seq:   6, RX Seq:   5, DLCI 100: status New, Active, length 15" \
    "Q.922, invalid address"

"$PACSIFT" -t -n -e -r "$work/fr.pcap" -c 1 >"$work/out.txt" 2>/dev/null || fail "exit status $?"
expect_text "Q.922, hdr-len 2, DLCI 100, Flags [none], NLPID IPv4 (0xcc), length 34: 10.0.0.1.1234 > 10.0.0.2.5678: UDP, length 2"

"$PACSIFT" -t -n -v -r "$work/mfr.pcap" -c 1 >"$work/out.txt" 2>/dev/null || fail "exit status $?"
expect_text "FRF.16 Control, Flags [Begin, End, Control], Hello, length 15" \
    "	IE Bundle ID (1), length 6: abcd" \
    "	IE Magic Number (3), length 6: 0xdeadbeef"

"$PACSIFT" -t -n -r "$work/mfr.pcap" >"$work/out.txt" 2>/dev/null || fail "exit status $?"
expect_text "FRF.16 Control, Flags [Begin, End, Control], Hello, length 15" "FRF.16 Frag, seq 5, Flags [Begin, End], $udp"
echo "frame relay captures: ok"
