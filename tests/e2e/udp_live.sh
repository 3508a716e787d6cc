#!/usr/bin/env bash
# UDP on a live link: two network namespaces joined by a veth pair with
# transmit checksum offload off, so the checksums on the wire are the ones
# the kernel computed.  Datagrams sent by real sockets (IPv4, IPv4 with the
# checksum turned off, IPv6, and one from a raw socket with a wrong
# checksum) are captured by the real binary with -w, then the saved file is
# printed with -v and -vv: ports, lengths and checksum verdicts must match.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null && command -v ethtool >/dev/null || { echo "needs ip and ethtool"; exit 77; }
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3) || { echo "needs python3"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init psudp$$

a4=192.0.2.1
b4=192.0.2.2
a6=2001:db8::1
b6=2001:db8::2

netns_pair
netns_addr $a4 $b4 $a6 $b6
netns_up
ip netns exec "$ns_a" ethtool -K va tx off >/dev/null 2>&1 || fail "cannot turn transmit checksum offload off"
ip netns exec "$ns_b" ethtool -K vb tx off >/dev/null 2>&1 || fail "cannot turn transmit checksum offload off"

# Resolve the neighbours first, so that no datagram waits for them.
for _ in $(seq 20); do
    ip netns exec "$ns_a" ping -c 1 -W 1 $b4 >/dev/null 2>&1 &&
        ip netns exec "$ns_a" ping -6 -c 1 -W 1 $b6 >/dev/null 2>&1 && break
    sleep 0.2
done

ip netns exec "$ns_a" "$PACSIFT" -i va --immediate-mode -w "$work/udp.pcap" udp 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

# The sender prints the checksum the raw datagram should have carried.
cat >"$work/send.py" <<'EOF'
import socket, struct, sys

a4, b4, a6, b6 = sys.argv[1:5]

def send(family, src, sport, dst, dport, payload, no_check=False):
    s = socket.socket(family, socket.SOCK_DGRAM)
    if no_check:
        s.setsockopt(socket.SOL_SOCKET, 11, 1)  # SO_NO_CHECK: send a zero checksum
    s.bind((src, sport))
    s.sendto(payload, (dst, dport))
    s.close()

def checksum(data):
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack("!%dH" % (len(data) // 2), data))
    while total >> 16:
        total = (total & 0xffff) + (total >> 16)
    return ~total & 0xffff

send(socket.AF_INET, a4, 40001, b4, 9999, b"hello")
send(socket.AF_INET, a4, 40002, b4, 9999, b"nocheck", no_check=True)
send(socket.AF_INET6, a6, 40003, b6, 9999, bytes(range(100)))

# A raw datagram with a wrong checksum: the kernel sends it as it is.
payload = b"wrong sum"
length = 8 + len(payload)
header = struct.pack("!HHHH", 40004, 9999, length, 0)
pseudo = socket.inet_aton(a4) + socket.inet_aton(b4) + struct.pack("!BBH", 0, 17, length)
good = checksum(pseudo + header + payload)
bad = good ^ 0x5a5a
raw = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_UDP)
raw.bind((a4, 0))
raw.sendto(struct.pack("!HHHH", 40004, 9999, length, bad) + payload, (b4, 0))
print("0x%04x 0x%04x" % (bad, good))
EOF
sums=$(ip netns exec "$ns_a" "$py" -I "$work/send.py" $a4 $b4 $a6 $b6) || fail "sending failed"
bad=${sums% *}
good=${sums#* }

sleep 1
kill -INT "$capture_pid"
wait "$capture_pid" || fail "the capture exited with status $?"
capture_pid=""

out=$work/out.txt
has() { grep -q -x -E -- "$1" "$out" || fail "$2"; }
ip4="IP \(tos 0x0, ttl 64, id [0-9]+, offset 0, flags \[DF\], proto UDP \(17\), length"
ip6="IP6 \((flowlabel 0x[0-9a-f]{5}, )?hlim 64, next-header UDP \(17\) payload length: 108\)"

# -v: IPv4 gets no verdict, IPv6 is verified.
"$PACSIFT" -r "$work/udp.pcap" -t -n -v >"$out" 2>/dev/null || fail "reading the capture failed"
[ "$(grep -c . "$out")" -ge 7 ] || fail "expected four datagrams"
has "    $a4\.40001 > $b4\.9999: UDP, length 5" "IPv4 datagram at -v"
has "    $a4\.40002 > $b4\.9999: UDP, length 7" "IPv4 datagram without checksum at -v"
has "    $a4\.40004 > $b4\.9999: UDP, length 9" "IPv4 datagram with a wrong checksum at -v"
has "$ip6 $a6\.40003 > $b6\.9999: \[udp sum ok\] UDP, length 100" "IPv6 datagram at -v"
grep -q -E "^$ip4 33\)$" "$out" || fail "IPv4 header of the 5-byte datagram"

# -vv: every IPv4 verdict.
"$PACSIFT" -r "$work/udp.pcap" -t -n -vv >"$out" 2>/dev/null || fail "reading the capture failed"
has "    $a4\.40001 > $b4\.9999: \[udp sum ok\] UDP, length 5" "good IPv4 checksum at -vv"
has "    $a4\.40002 > $b4\.9999: \[no cksum\] UDP, length 7" "zero IPv4 checksum at -vv"
has "    $a4\.40004 > $b4\.9999: \[bad udp cksum $bad -> $good!\] UDP, length 9" "wrong IPv4 checksum at -vv"
has "$ip6 $a6\.40003 > $b6\.9999: \[udp sum ok\] UDP, length 100" "IPv6 datagram at -vv"

# Default verbosity: one line per datagram, no verdicts.
"$PACSIFT" -r "$work/udp.pcap" -t -n >"$out" 2>/dev/null || fail "reading the capture failed"
has "IP $a4\.40001 > $b4\.9999: UDP, length 5" "IPv4 datagram"
has "IP6 $a6\.40003 > $b6\.9999: UDP, length 100" "IPv6 datagram"

echo "udp_live: ok"
