#!/usr/bin/env bash
# SCTP, DCCP, AH and IPComp on a live link.  Their frames are sent through
# a packet socket on one end of a veth pair between two network namespaces
# (the kernel need not speak these protocols), captured on the other end by
# the real binary with -w, and the saved file is printed at several
# verbosities: every line must match exactly.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3) || { echo "needs python3"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init pstrf$$

netns_pair
ip -n "$ns_a" link set va up
ip -n "$ns_b" link set vb up
mac_b=$(ip -n "$ns_b" -br link show vb | awk '{print $3}')

filter="ip proto 132 or ip proto 33 or ip proto 51 or ip proto 108 or ip6 proto 132 or ip6 proto 33"
ip netns exec "$ns_b" "$PACSIFT" -i vb --immediate-mode -w "$work/frames.pcap" $filter 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

cat >"$work/send.py" <<'PYEOF'
import socket, struct, sys

ifname, dst_mac = sys.argv[1], bytes.fromhex(sys.argv[2].replace(":", ""))
a4, b4 = socket.inet_aton("192.0.2.1"), socket.inet_aton("192.0.2.2")
a6, b6 = socket.inet_pton(socket.AF_INET6, "2001:db8::1"), socket.inet_pton(socket.AF_INET6, "2001:db8::2")

def csum(data):
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack("!%dH" % (len(data) // 2), data))
    while total >> 16:
        total = (total & 0xffff) + (total >> 16)
    return ~total & 0xffff

def crc32c(data):
    crc = 0xffffffff
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ (0x82f63b78 if crc & 1 else 0)
    return crc ^ 0xffffffff

def ipv4(proto, payload, ident):
    h = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(payload), ident, 0x4000, 64, proto, 0, a4, b4)
    return h[:10] + struct.pack("!H", csum(h)) + h[12:] + payload

def ipv6(nh, payload):
    return struct.pack("!IHBB16s16s", 0x60000000, len(payload), nh, 64, a6, b6) + payload

def chunk(ctype, flags, value):
    c = struct.pack("!BBH", ctype, flags, 4 + len(value)) + value
    return c + b"\0" * (-len(c) % 4)

def sctp(sport, dport, chunks):
    p = struct.pack("!HHII", sport, dport, 0x11223344, 0) + chunks
    # The CRC32c is stored in little-endian byte order.
    return p[:8] + struct.pack("<I", crc32c(p)) + p[12:]

def dccp(src, dst, sport, dport, ptype, seq, rest, proto_len_pseudo):
    doff = (16 + len(rest)) // 4
    h = struct.pack("!HHBBHBBHI", sport, dport, doff, 0, 0, ptype << 1 | 1, 0, seq >> 32, seq & 0xffffffff) + rest
    if len(src) == 4:
        pseudo = src + dst + struct.pack("!BBH", 0, 33, len(h))
    else:
        pseudo = src + dst + struct.pack("!IxxxB", len(h), 33)
    return h[:6] + struct.pack("!H", csum(pseudo + h)) + h[8:]

def udp(sport, dport, payload):
    return struct.pack("!HHHH", sport, dport, 8 + len(payload), 0) + payload

init = chunk(1, 0, struct.pack("!IIHHI", 1, 65536, 10, 10, 1))
data = chunk(0, 3, struct.pack("!IHHI", 5, 1, 2, 0) + b"hi!!")
sack = chunk(3, 0, struct.pack("!IIHHHHI", 4, 8192, 1, 1, 2, 3, 4))
request_opts = bytes([0x20, 0x04, 0x01, 0x02, 0x29, 0x06, 0, 0, 0, 100, 0x00, 0x00])
service = struct.pack("!I", 42)
ack = struct.pack("!HHI", 0, 0, 7)
ah = struct.pack("!BBHII", 17, 4, 0, 0x1000, 5) + bytes(12)

frames = [
    ipv4(132, sctp(5000, 6000, init), 1),
    ipv4(132, sctp(5000, 6000, data + sack), 2),
    ipv4(33, dccp(a4, b4, 5001, 6001, 0, 9, service + request_opts, True), 3),
    ipv4(33, dccp(a4, b4, 5001, 6001, 7, 10, ack + bytes([4, 0, 0, 0]), True), 4),
    ipv4(51, ah + udp(7100, 7101, b"abcd"), 5),
    ipv4(108, struct.pack("!BBH", 4, 0, 0x1234) + bytes(16), 6),
    ipv6(132, sctp(5000, 6000, chunk(11, 0, b""))),
    ipv6(33, dccp(a6, b6, 5001, 6001, 3, 11, ack, True)),
]

s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)
s.bind((ifname, 0))
src_mac = s.getsockname()[4]
for f in frames:
    etype = 0x86dd if f[0] >> 4 == 6 else 0x0800
    s.send(dst_mac + src_mac + struct.pack("!H", etype) + f)
print(len(frames))
PYEOF
count=$(ip netns exec "$ns_a" "$py" -I "$work/send.py" va "$mac_b") || fail "sending failed"

for _ in $(seq 30); do
    [ "$("$PACSIFT" -r "$work/frames.pcap" 2>/dev/null | grep -c .)" -ge "$count" ] && break
    sleep 0.1
done
sleep 0.3
kill -INT "$capture_pid"
wait "$capture_pid" || fail "the capture exited with status $?"
capture_pid=""

out=$work/out.txt
expect() {
    local want=$1 opts=$2
    "$PACSIFT" -r "$work/frames.pcap" -t -n $opts >"$out" 2>/dev/null || fail "reading the capture failed"
    diff -u <(printf '%s\n' "$want") "$out" >"$work/diff.txt" || { cat "$work/diff.txt"; fail "output at '$opts'"; }
}

expect "IP 192.0.2.1.5000 > 192.0.2.2.6000: sctp (1) [INIT] [init tag: 1] [rwnd: 65536] [OS: 10] [MIS: 10] [init TSN: 1] 
IP 192.0.2.1.5000 > 192.0.2.2.6000: sctp (1) [DATA] (B)(E) [TSN: 5] [SID: 1] [SSEQ 2] [PPID 0x0] , (2) [SACK] [cum ack 4] [a_rwnd 8192] [#gap acks 1] [#dup tsns 1] 
		[gap ack block #1: start = 6, end = 7] 
		[dup TSN #1: 4] 
IP 192.0.2.1.5001 > 192.0.2.2.6001: DCCP DCCP-Request (service=42) 
IP 192.0.2.1.5001 > 192.0.2.2.6001: DCCP DCCP-Reset (code=packet_error) (ack=7) 
IP 192.0.2.1 > 192.0.2.2: AH(spi=0x00001000,seq=0x5): 7100 > 7101: UDP, length 4
IP 192.0.2.1 > 192.0.2.2: IPComp(cpi=0x1234)
IP6 2001:db8::1.5000 > 2001:db8::2.6000: sctp (1) [COOKIE ACK] 
IP6 2001:db8::1.5001 > 2001:db8::2.6001: DCCP DCCP-Ack (ack=7) " ""

"$PACSIFT" -r "$work/frames.pcap" -t -n -vv >"$out" 2>/dev/null || fail "reading the capture failed"
has() { grep -q -x -F -- "$1" "$out" || fail "$2"; }
has "	1) [DATA] (B)(E) [TSN: 5] [SID: 1] [SSEQ 2] [PPID 0x0] [Payload:" "SCTP DATA chunk at -vv"
has "	2) [SACK] [cum ack 4] [a_rwnd 8192] [#gap acks 1] [#dup tsns 1] " "SCTP SACK chunk at -vv"
grep -q -E "^    192\.0\.2\.1\.5001 > 192\.0\.2\.2\.6001: DCCP \(CCVal 0, CsCov 0, cksum 0x[0-9a-f]{4} \(correct\)\) DCCP-Request \(service=42\) seq 9 <change_l ccid 2, timestamp 100, nop, nop>$" "$out" ||
    fail "DCCP request with its options at -vv"
grep -q -E "^IP6 \(hlim 64, next-header DCCP \(33\) payload length: 24\) 2001:db8::1\.5001 > 2001:db8::2\.6001: DCCP \(CCVal 0, CsCov 0, cksum 0x[0-9a-f]{4} \(correct\)\) DCCP-Ack \(ack=7\) seq 11$" "$out" ||
    fail "DCCP over IPv6 at -vv"
grep -q -F "AH(spi=0x00001000,sumlen=16,seq=0x5): 7100 > 7101: " "$out" || fail "AH at -vv"

echo "transport_frames_live: ok"
