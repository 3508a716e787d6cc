#!/usr/bin/env bash
# Syslog, TFTP and VXLAN on a live link: two namespaces joined by a veth
# pair.  logger sends syslog messages to a UDP listener on port 514; a small
# TFTP client and server exchange a read request, its data and the
# acknowledgement on port 69; a kernel VXLAN device (where the kernel has
# one) carries an ARP request inside the tunnel.  The real binary captures
# with -w and the saved file is printed with and without -v.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
command -v logger >/dev/null || { echo "needs logger"; exit 77; }
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3) || { echo "needs python3"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init pssl$$
ns_c=$tag-c
ns_s=$tag-s
server_pid=""
register_cleanup '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null'

# The printed text must hold this line; # stands for a decimal number.
expect_line() {
    local re
    re=$(printf '%s\n' "$1" | sed -e 's/[][\.*^$(){}+?|]/\\&/g' -e 's/#/[0-9]+/g')
    grep -Eq "^$re\$" "$work/out.txt" || fail "no line: $1"
}

c4=192.0.2.1
s4=192.0.2.2

netns_pair "$ns_c" vc "$ns_s" vs
netns_addr $c4 $s4
netns_up

# Syslog listener and TFTP server: three syslog messages, then one read
# request answered from port 69 with one block, whose ACK ends the server.
ip netns exec "$ns_s" "$py" -I -c '
import socket
log = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
log.bind(("0.0.0.0", 514))
log.settimeout(20)
for _ in range(2):
    log.recvfrom(2048)
tftp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
tftp.bind(("0.0.0.0", 69))
tftp.settimeout(20)
req, peer = tftp.recvfrom(512)
tftp.sendto(b"\x00\x06blksize\x00512\x00", peer)
tftp.recvfrom(512)
tftp.sendto(b"\x00\x03\x00\x01hello\n", peer)
tftp.recvfrom(512)
tftp.sendto(b"\x00\x05\x00\x01no such file\x00", peer)
' 2>"$work/server.err" &
server_pid=$!

vxlan=0
if ip -n "$ns_c" link add vx0 type vxlan id 100 remote $s4 dstport 4789 dev vc 2>/dev/null; then
    vxlan=1
    ip -n "$ns_c" addr add 198.51.100.1/24 dev vx0
    ip -n "$ns_c" link set vx0 up
fi

ip netns exec "$ns_c" "$PACSIFT" -i vc --immediate-mode -w "$work/c.pcap" -U \
    "udp port 514 or udp port 69 or udp port 4789" 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"
sleep 0.5

ip netns exec "$ns_c" logger --server $s4 --port 514 --udp --rfc3164 -p local3.warning -t pst "hello world" ||
    fail "logger failed"
ip netns exec "$ns_c" logger --server $s4 --port 514 --udp --rfc3164 -p user.notice -t pst "two" ||
    fail "logger failed"
ip netns exec "$ns_c" "$py" -I -c '
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("0.0.0.0", 40069))
s.settimeout(5)
for _ in range(20):
    s.sendto(b"\x00\x01a.txt\x00octet\x00blksize\x00512\x00", (sys.argv[1], 69))
    try:
        s.recvfrom(512)
        break
    except OSError:
        pass
else:
    sys.exit("no answer")
s.sendto(b"\x00\x04\x00\x00", (sys.argv[1], 69))
s.recvfrom(512)
s.sendto(b"\x00\x04\x00\x01", (sys.argv[1], 69))
s.recvfrom(512)
' $s4 || fail "the TFTP client got no answer"
wait "$server_pid" || fail "the server failed: $(cat "$work/server.err")"
server_pid=""

if [ $vxlan = 1 ]; then
    ip netns exec "$ns_c" ping -c 1 -W 1 198.51.100.2 >/dev/null 2>&1
fi

sleep 0.3
kill -INT "$capture_pid"
wait "$capture_pid"
capture_pid=""

"$PACSIFT" -r "$work/c.pcap" -t -n >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
expect_line "IP $c4.# > $s4.514: SYSLOG local3.warning, length: #"
expect_line "IP $c4.# > $s4.514: SYSLOG user.notice, length: #"
expect_line "IP $c4.40069 > $s4.69:  26 RRQ \"a.txt\" octet blksize 512"
expect_line "IP $s4.69 > $c4.40069:  14 OACK blksize 512"
expect_line "IP $c4.40069 > $s4.69:  4 ACK block 0"
expect_line "IP $s4.69 > $c4.40069:  10 DATA block 1"
expect_line "IP $s4.69 > $c4.40069:  17 ERROR ENOTFOUND \"no such file\""
if [ $vxlan = 1 ]; then
    expect_line "IP $c4.# > $s4.4789: VXLAN, flags [I] (0x08), vni 100"
    expect_line "ARP, Request who-has 198.51.100.2 tell 198.51.100.1, length 28"
fi

"$PACSIFT" -r "$work/c.pcap" -t -n -v "udp port 514" >"$work/out.txt" 2>"$work/read.err" ||
    fail "reading the capture failed"
expect_line "	Facility local3 (19), Severity warning (4)"
grep -Eq "^	Msg: .* pst: hello world\$" "$work/out.txt" || fail "no message text"
echo "syslog, TFTP and VXLAN lines checked (vxlan device: $vxlan)"
exit 0
