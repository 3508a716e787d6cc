#!/usr/bin/env bash
# RFC 1483 and Sun ATM captures, generated here as pcap files, are printed
# by the real binary: LLC-encapsulated IP, an 802.6 MAC header, Q.2931
# signalling, an OAM F4 loopback cell with its CRC-10, and a LANE frame.
. "$(dirname "$0")/lib/isolate.sh"
set -u

: "${PACSIFT:?}"
command -v python3 >/dev/null || { echo "needs python3"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    echo "--- printed:"
    cat "$work/out.txt" 2>/dev/null
    exit 1
}

python3 -I - "$work" <<'PY' || { echo "generator failed"; exit 1; }
import struct, sys
work = sys.argv[1]

def csum(b):
    s = sum(struct.unpack('!%dH' % (len(b) // 2), b))
    while s >> 16:
        s = (s & 0xffff) + (s >> 16)
    return ~s & 0xffff

def ipv4(proto, payload):
    h = struct.pack('!BBHHHBBH4s4s', 0x45, 0, 20 + len(payload), 1, 0x4000, 64, proto, 0,
                    bytes([192, 0, 2, 1]), bytes([192, 0, 2, 2]))
    h = h[:10] + struct.pack('!H', csum(h)) + h[12:]
    return h + payload

def write(name, dlt, packets):
    with open(f'{work}/{name}.pcap', 'wb') as f:
        f.write(struct.pack('<IHHiIII', 0xa1b2c3d4, 2, 4, 0, 0, 65535, dlt))
        for i, p in enumerate(packets):
            f.write(struct.pack('<IIII', 1000 + i, 0, len(p), len(p)))
            f.write(p)

# CRC-10 (x^10+x^9+x^5+x^4+x+1) of a 48-byte OAM payload, CRC field zeroed.
def crc10(payload):
    r = 0
    for byte in payload:
        for bit in range(7, -1, -1):
            r = (r << 1) | ((byte >> bit) & 1)
            if r & 0x400:
                r ^= 0x633
    return r

def oam(vpi, vci, fields, bad=False):
    payload = bytearray(fields.ljust(46, b'\x6a') + b'\0\0')
    c = crc10(payload) ^ (1 if bad else 0)
    payload[46:48] = struct.pack('!H', c)
    return b'\x55' + struct.pack('!I', vpi << 20 | vci << 4 | 5 << 1) + bytes(payload)

udp = struct.pack('!HHHH', 4000, 4001, 12, 0) + b'ping'
snap_ip = bytes.fromhex('aaaa03 000000 0800')
write('rfc1483', 11, [
    snap_ip + ipv4(17, udp),
    bytes(range(1, 21)) + snap_ip + ipv4(17, udp),
    b'\xaa',
])
loopback = bytes.fromhex('18 01 deadbeef') + bytes(24)
ether = bytes.fromhex('001122334455 0066778899aa 0800')
write('sunatm', 123, [
    bytes([0x82, 1, 0, 100]) + snap_ip + ipv4(17, udp),
    bytes([0x00, 0, 0, 5]) + bytes.fromhex('09 03 801234 05 8000 00'),
    bytes([0x00, 0, 0, 3]) + oam(0, 3, loopback),
    bytes([0x00, 0, 0, 4]) + oam(0, 4, loopback, bad=True),
    bytes([0x01, 0, 0, 40]) + b'\x00\x07' + ether + ipv4(17, udp),
    bytes([0x02, 0]),
])
PY

"$PACSIFT" -n -t -r "$work/rfc1483.pcap" >"$work/out.txt" 2>/dev/null || fail "rfc1483 exit status"
expected='IP 192.0.2.1.4000 > 192.0.2.2.4001: UDP, length 4
IP 192.0.2.1.4000 > 192.0.2.2.4001: UDP, length 4
[|atm]'
[ "$(cat "$work/out.txt")" = "$expected" ] || fail "rfc1483 lines"

"$PACSIFT" -n -t -e -r "$work/rfc1483.pcap" >"$work/out.txt" 2>/dev/null || fail "rfc1483 -e exit status"
grep -q '^0102030405060708 090a0b0c0d0e0f10 LLC, ' "$work/out.txt" || fail "802.6 header words with -e"

"$PACSIFT" -n -t -v -r "$work/sunatm.pcap" >"$work/out.txt" 2>/dev/null || fail "sunatm exit status"
lines=()
while IFS= read -r l; do lines+=("$l"); done <"$work/out.txt"
case "${lines[0]}" in "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto UDP (17), length 32)") ;; *) fail "LLC frame: ${lines[0]}" ;; esac
[ "${lines[2]}" = "Q.2931:Setup CALL_REF:0x801234" ] || fail "Q.2931 Setup"
[ "${lines[3]}" = "OAM F4 (segment), vpi 0, vci 3, payload [ VCC OAM F5 flow end-to-end ], clp 0, length 53" ] ||
    fail "OAM F4 summary"
grep -q $'^\tLoopback-Indicator Request, Correlation-Tag 0xdeadbeef$' "$work/out.txt" || fail "loopback fields"
[ "$(grep -c $'^\tcksum 0x[0-9a-f]\\{3\\} (correct)$' "$work/out.txt")" = 1 ] || fail "one good CRC"
[ "$(grep -c $'^\tcksum 0x[0-9a-f]\\{3\\} (incorrect)$' "$work/out.txt")" = 1 ] || fail "one bad CRC"
grep -q '^OAM F4 (end), vpi 0, vci 4, ' "$work/out.txt" || fail "OAM F4 end-to-end"
[ "$(tail -n 1 "$work/out.txt")" = "[|atm]" ] || fail "short pseudo-header"

"$PACSIFT" -n -t -e -r "$work/sunatm.pcap" >"$work/out.txt" 2>/dev/null || fail "sunatm -e exit status"
grep -q '^Tx: VPI:1 VCI:100 LLC, ' "$work/out.txt" || fail "Tx and VPI/VCI with -e"
grep -q '^Rx: VPI:0 VCI:40 lecid:7 00:66:77:88:99:aa > 00:11:22:33:44:55, ethertype IPv4 (0x0800), length 46: 192.0.2.1.4000 > 192.0.2.2.4001: UDP, length 4$' \
    "$work/out.txt" || fail "LANE frame with -e"
exit 0
