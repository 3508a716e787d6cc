#!/usr/bin/env bash
# VLAN tags on a live link.  The kernel here has no 802.1Q sub-interfaces,
# so a small sender writes tagged frames (one tag, and a QinQ pair with the
# DEI bit) through a packet socket on one end of a veth pair; the real binary
# captures them on the other end with -w, then prints the file with -e.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init psvlan$$

netns_pair
ip -n "$ns_a" link set va address 02:00:5e:20:00:01
ip -n "$ns_b" link set vb address 02:00:5e:20:00:02
ip -n "$ns_a" link set va up
ip -n "$ns_b" link set vb up

ip netns exec "$ns_b" "$PACSIFT" -i vb -c 2 -w "$work/vlan.pcap" vlan \
    2>"$work/capture.err" &
capture_pid=$!
wait_for_banner

cat >"$work/send.py" <<'PY'
import socket, struct, sys
s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)
s.bind(("va", 0))
dst = bytes.fromhex("02005e200002")
src = bytes.fromhex("02005e200001")
ip = bytes.fromhex("4500001c00010000401100000a0000010a000002")
ip = ip[:10] + struct.pack("!H", 0) + ip[12:]
def csum(b):
    s = sum(struct.unpack("!%dH" % (len(b) // 2), b))
    while s >> 16:
        s = (s & 0xffff) + (s >> 16)
    return ~s & 0xffff
ip = ip[:10] + struct.pack("!H", csum(ip)) + ip[12:]
udp = struct.pack("!HHHH", 4000, 4001, 8, 0)
# One tag: VLAN 100, priority 3.
s.send(dst + src + struct.pack("!HH", 0x8100, (3 << 13) | 100) + struct.pack("!H", 0x0800) + ip + udp)
# QinQ: outer 0x88a8 VLAN 200 priority 5 with DEI, inner 0x8100 VLAN 7 priority 0.
s.send(dst + src + struct.pack("!HH", 0x88a8, (5 << 13) | 0x1000 | 200)
       + struct.pack("!HH", 0x8100, 7) + struct.pack("!H", 0x0800) + ip + udp)
PY
sleep 0.3
ip netns exec "$ns_a" /usr/bin/python3 -I "$work/send.py" || fail "sending the tagged frames"
wait_for_exit || fail "the capture did not end after two frames"
capture_pid=""

"$PACSIFT" -t -e -n -r "$work/vlan.pcap" >"$work/out.txt" 2>/dev/null || fail "printing the capture"
expect1="02:00:5e:20:00:01 > 02:00:5e:20:00:02, ethertype 802.1Q (0x8100), length 46: vlan 100, p 3, ethertype IPv4, 10.0.0.1.4000 > 10.0.0.2.4001: UDP, length 0"
expect2="02:00:5e:20:00:01 > 02:00:5e:20:00:02, ethertype 802.1Q-QinQ (0x88a8), length 50: vlan 200, p 5, DEI, ethertype 802.1Q, vlan 7, p 0, ethertype IPv4, 10.0.0.1.4000 > 10.0.0.2.4001: UDP, length 0"
[ "$(sed -n 1p "$work/out.txt")" = "$expect1" ] || fail "single tag line"
[ "$(sed -n 2p "$work/out.txt")" = "$expect2" ] || fail "QinQ line"
echo ok
