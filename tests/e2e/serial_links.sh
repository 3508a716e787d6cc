#!/usr/bin/env bash
# Cisco HDLC, SLIP, BSD/OS SLIP, token ring and FDDI captures, generated
# here as pcap files (these links cannot be brought up on this host), are
# printed by the real binary with and without -e.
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

# One pcap file per link type.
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

def tcp(data):
    return struct.pack('!HHIIBBHHH', 1024, 2048, 100, 200, 0x50, 0x18, 512, 0, 0) + data

def write(name, dlt, packets):
    with open(f'{work}/{name}.pcap', 'wb') as f:
        f.write(struct.pack('<IHHiIII', 0xa1b2c3d4, 2, 4, 0, 0, 65535, dlt))
        for i, p in enumerate(packets):
            f.write(struct.pack('<IIII', 1000 + i, 0, len(p), len(p)))
            f.write(p)

udp = struct.pack('!HHHH', 4000, 4001, 12, 0) + b'ping'
write('chdlc', 104, [
    bytes([0x0f, 0, 0x08, 0x00]) + ipv4(17, udp),
    bytes([0x8f, 0, 0x80, 0x35]) + struct.pack('!IIIHI', 2, 1, 2, 0xffff, 93784005),
    bytes([0x8f, 0, 0x80, 0x35]) + struct.pack('!III', 1, 0xc0000201, 0xfffffffc) + b'\0\0',
])
seg = ipv4(6, tcp(b'hello'))
utcp = bytes([1, 0x75]) + bytes(8) + bytes([3]) + bytes(5)
ctcp = (bytes([1, 0xcb, 3, 0xab, 0xcd]) + bytes(11))
write('slip', 8, [utcp + seg, ctcp + seg])
write('slip_bsdos', 15, [bytes(16) + seg])
tr = bytes([0x10, 0x40, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x80, 0x66, 0x77, 0x88, 0x99, 0xaa])
write('token_ring', 6, [tr + bytes([0x08, 0x30, 0x00, 0x11, 0x00, 0x22, 0xab, 0xcf]) +
                        bytes([0xaa, 0xaa, 0x03, 0, 0, 0, 0x08, 0x00]) + ipv4(17, udp)])
fd = bytes([0x51, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0x66, 0x77, 0x88, 0x99, 0xaa])
write('fddi', 10, [fd + bytes([0xaa, 0xaa, 0x03, 0, 0, 0, 0x08, 0x00]) + ipv4(17, udp),
                   bytes([0x41]) + fd[1:] + b'\1\2'])
PY

# check NAME OPTIONS EXPECTED...: each line the binary prints, in order.
check() {
    local name=$1 options=$2
    shift 2
    # shellcheck disable=SC2086
    "$PACSIFT" -t -n $options -r "$work/$name.pcap" >"$work/out.txt" 2>"$work/err.txt" ||
        fail "$name $options: exit status $?: $(cat "$work/err.txt")"
    local expected
    expected=$(printf '%s\n' "$@")
    [ "$(cat "$work/out.txt")" = "$expected" ] || {
        echo "--- expected:"
        echo "$expected"
        fail "$name $options"
    }
}

udp_text='192.0.2.1.4000 > 192.0.2.2.4001: UDP, length 4'
check chdlc "" \
    "IP $udp_text" \
    "SLARP (length: 18), keepalive: mineseen=0x00000001, yourseen=0x00000002, reliability=0xffff, link uptime=1d2h3m4s" \
    "SLARP (length: 14), reply 192.0.2.1/255.255.255.252"
check chdlc "-e" \
    "unicast, ethertype IPv4 (0x0800), length 36: $udp_text" \
    "bcast, ethertype Reverse ARP (0x8035), length 22: SLARP (length: 18), keepalive: mineseen=0x00000001, yourseen=0x00000002, reliability=0xffff, link uptime=1d2h3m4s" \
    "bcast, ethertype Reverse ARP (0x8035), length 18: SLARP (length: 14), reply 192.0.2.1/255.255.255.252"

tcp_first='192.0.2.1.1024 > 192.0.2.2.2048: Flags [P.], seq 100:105, ack 200, win 512, length 5'
tcp_next='192.0.2.1.1024 > 192.0.2.2.2048: Flags [P.], seq 0:5, ack 1, win 512, length 5'
check slip "" "IP $tcp_first" "IP $tcp_next"
check slip "-e" \
    "O 75.00.00.00.00.00.00.00.00.03.00.00.00.00.00: $tcp_first" \
    "O cb.03.ab.cd.00.00.00.00.00.00.00.00.00.00.00: $tcp_next"
check slip_bsdos "-e" "$tcp_first"

# Without -n the Van Jacobson header is decoded, its state carrying over
# from the uncompressed packet to the compressed one.
"$PACSIFT" -t -e -r "$work/slip.pcap" >"$work/out.txt" 2>"$work/err.txt" || fail "slip -e without -n"
grep -q '^O utcp 3: ' "$work/out.txt" || fail "slip: no utcp header"
grep -q '^O ctcp 3 \*SA+5 5 (4): ' "$work/out.txt" || fail "slip: no ctcp header"

check token_ring "" "rt = 830:11:22:abcf (4472) IP $udp_text"
llc_snap='LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: oui Ethernet (0x000000), ethertype IPv4 (0x0800)'
check token_ring "-e" \
    "00:66:77:88:99:aa 00:11:22:33:44:55 62: rt = 830:11:22:abcf (4472) $llc_snap: $udp_text"
check fddi "" "IP $udp_text" "<SMT printer not yet implemented>"
check fddi "-e" \
    "async1 00:66:77:88:99:aa 00:11:22:33:44:55 53: $llc_snap: $udp_text" \
    "info 00:66:77:88:99:aa 00:11:22:33:44:55 15: <SMT printer not yet implemented>"
echo ok
