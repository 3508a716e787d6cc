#!/usr/bin/env bash
# The dumps and time stamps of the real binary on a small capture: -x, -xx,
# -X, -XX, -A, -AA and --number byte for byte (an odd-length last line, and a
# packet captured shorter than it was on the wire), every -t style on
# several packets, and a nanosecond capture read with nanosecond precision.
. "$(dirname "$0")/lib/isolate.sh"
set -u
: "${PACSIFT:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# Writes a capture: magic (micro or nano), then records of
# "seconds fraction wire-length hex-bytes".
write_pcap() {
    /usr/bin/python3 -I - "$@" <<'PY'
import struct, sys
path, magic = sys.argv[1], int(sys.argv[2], 16)
out = open(path, "wb")
out.write(struct.pack("<IHHiIII", magic, 2, 4, 0, 0, 262144, 1))
for rec in sys.argv[3:]:
    sec, frac, wire, data = rec.split(":")
    b = bytes.fromhex(data)
    out.write(struct.pack("<IIII", int(sec), int(frac), len(b), int(wire)) + b)
PY
}

# Ethernet + IPv4 + UDP 4000 > 4001 with a 3-byte payload "abc" (45 bytes),
# and the same frame captured only to 40 of its 45 bytes.
frame=02000000000202000000000108004500001f0001000040110000c0000201c00002020fa00fa1000b0000616263
set_cksum() { /usr/bin/python3 -I -c '
import struct, sys
b = bytearray.fromhex(sys.argv[1])
ip = b[14:34]
s = sum(struct.unpack("!10H", bytes(ip)))
while s >> 16: s = (s & 0xffff) + (s >> 16)
b[24:26] = struct.pack("!H", ~s & 0xffff)
print(b.hex())' "$1"; }
frame=$(set_cksum $frame)
short=${frame:0:80}
write_pcap "$work/dump.pcap" a1b2c3d4 "1700000000:5:45:$frame" "1700000001:250000:45:$short"

check() { # name expected actual
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1"; echo "--- expected:"; printf '%s\n' "$2"; echo "--- got:"; printf '%s\n' "$3"
        status=1
    fi
}

line='IP 192.0.2.1.4000 > 192.0.2.2.4001: UDP, length 3'
cut='IP 192.0.2.1.4000 > 192.0.2.2.4001: [|udp]'
got=$("$PACSIFT" -t -n -x -r "$work/dump.pcap" 2>/dev/null)
check "-x" "$line
	0x0000:  4500 001f 0001 0000 4011 $(echo ${frame:48:4}) c000 0201
	0x0010:  c000 0202 0fa0 0fa1 000b 0000 6162 63
$cut
	0x0000:  4500 001f 0001 0000 4011 $(echo ${frame:48:4}) c000 0201
	0x0010:  c000 0202 0fa0 0fa1 000b" "$got"

got=$("$PACSIFT" -t -n -xx -r "$work/dump.pcap" 2>/dev/null | sed -n 2,4p)
check "-xx" "	0x0000:  0200 0000 0002 0200 0000 0001 0800 4500
	0x0010:  001f 0001 0000 4011 $(echo ${frame:48:4}) c000 0201 c000
	0x0020:  0202 0fa0 0fa1 000b 0000 6162 63" "$got"

got=$("$PACSIFT" -t -n -X -r "$work/dump.pcap" 2>/dev/null | sed -n 3p)
check "-X odd last line" "	0x0010:  c000 0202 0fa0 0fa1 000b 0000 6162 63    ............abc" "$got"

got=$("$PACSIFT" -t -n -XX -r "$work/dump.pcap" 2>/dev/null | sed -n 4p)
check "-XX odd last line" "	0x0020:  0202 0fa0 0fa1 000b 0000 6162 63         ..........abc" "$got"

# -A: the bytes behind the link header, non-printing ones as ".".
got=$("$PACSIFT" -t -n -A -c 1 -r "$work/dump.pcap" 2>/dev/null)
check "-A" "$line
E.......@...................abc" "$got"
got=$("$PACSIFT" -t -n -AA -c 1 -r "$work/dump.pcap" 2>/dev/null)
check "-AA" "$line
..............E.......@...................abc" "$got"

got=$("$PACSIFT" -t -n --number -r "$work/dump.pcap" 2>/dev/null)
check "--number" "    1  $line
    2  $cut" "$got"

# Time stamps: two packets 1.25 s apart (plus the 5 µs of the first).
got=$(TZ=UTC "$PACSIFT" -n -r "$work/dump.pcap" 2>/dev/null | cut -d' ' -f1)
check "default" "22:13:20.000005
22:13:21.250000" "$got"
got=$("$PACSIFT" -n -tt -r "$work/dump.pcap" 2>/dev/null | cut -d' ' -f1)
check "-tt" "1700000000.000005
1700000001.250000" "$got"
got=$("$PACSIFT" -n -ttt -r "$work/dump.pcap" 2>/dev/null | cut -d' ' -f1)
check "-ttt" "00:00:00.000000
00:00:01.249995" "$got"
got=$(TZ=America/New_York "$PACSIFT" -n -tttt -r "$work/dump.pcap" 2>/dev/null | cut -d' ' -f1,2)
check "-tttt west of UTC" "2023-11-14 17:13:20.000005
2023-11-14 17:13:21.250000" "$got"
got=$("$PACSIFT" -n -ttttt -r "$work/dump.pcap" 2>/dev/null | cut -d' ' -f1)
check "-ttttt" "00:00:00.000000
00:00:01.249995" "$got"

# A nanosecond capture, read with nanosecond and with microsecond precision.
write_pcap "$work/nano.pcap" a1b23c4d "1700000000:123456789:45:$frame"
got=$(TZ=UTC "$PACSIFT" -n --time-stamp-precision=nano -r "$work/nano.pcap" 2>/dev/null | cut -d' ' -f1)
check "nano" "22:13:20.123456789" "$got"
got=$(TZ=UTC "$PACSIFT" -n -r "$work/nano.pcap" 2>/dev/null | cut -d' ' -f1)
check "nano file at micro precision" "22:13:20.123456" "$got"

[ $status -eq 0 ] && echo ok
exit $status
