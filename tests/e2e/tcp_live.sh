#!/usr/bin/env bash
# TCP on a live link: two network namespaces joined by a veth pair (checksum
# and segmentation offload off, so the captured checksums are the real
# ones).  A client sends 3000 bytes to a server that answers with 4000 and
# closes; the real binary captures it with -w.  Printed with -v: the SYN
# options, correct checksums on every segment, and sequence numbers that
# count from 1 after the handshake in both directions; with -S the header's
# own numbers.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
command -v ethtool >/dev/null || { echo "needs ethtool"; exit 77; }
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3) || { echo "needs python3"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init pstcp$$
server_pid=""
register_cleanup '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null'
fail_also server "$work/server.log"

a4=192.0.2.1
b4=192.0.2.2
port=5001

netns_pair
netns_addr $a4 $b4
netns_up mtu 1500
ip netns exec "$ns_a" ethtool -K va tx off tso off gso off gro off >/dev/null 2>&1 || fail "ethtool on va"
ip netns exec "$ns_b" ethtool -K vb tx off tso off gso off gro off >/dev/null 2>&1 || fail "ethtool on vb"

cat >"$work/server.py" <<EOF
import socket
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("$b4", $port))
s.listen(1)
s.settimeout(20)
c, _ = s.accept()
got = 0
while got < 3000:
    d = c.recv(65536)
    if not d:
        break
    got += len(d)
c.sendall(b"s" * 4000)
c.close()
print("server got", got)
EOF
cat >"$work/client.py" <<EOF
import socket
c = socket.create_connection(("$b4", $port), timeout=10)
c.sendall(b"c" * 3000)
got = 0
while True:
    d = c.recv(65536)
    if not d:
        break
    got += len(d)
c.close()
assert got == 4000, got
EOF

ip netns exec "$ns_a" "$PACSIFT" -i va --immediate-mode -w "$work/tcp.pcap" "tcp port $port" 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

ip netns exec "$ns_b" "$py" -I "$work/server.py" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
    ip netns exec "$ns_b" ss -ltn 2>/dev/null | grep -q ":$port " && break
    sleep 0.1
done
ip netns exec "$ns_a" "$py" -I "$work/client.py" >"$work/client.log" 2>&1 || fail "client: $(cat "$work/client.log")"
wait "$server_pid" || fail "server exited with status $?"
server_pid=""

sleep 1
kill -INT "$capture_pid"
wait "$capture_pid" || fail "the capture exited with status $?"
capture_pid=""

out=$work/out.txt
"$PACSIFT" -r "$work/tcp.pcap" -t -n -v >"$out" 2>"$work/read.err" || fail "reading the capture failed"

# With -v each segment is an IP header line and then the TCP line.
c2s="    $a4\\.[0-9]+ > $b4\\.$port: "
s2c="    $b4\\.$port > $a4\\.[0-9]+: "
ck="cksum 0x[0-9a-f]{4} \\(correct\\)"

grep -q -E "^${c2s}Flags \\[S\\], $ck, seq [0-9]+, win [0-9]+, options \\[mss 1460,sackOK,TS val [0-9]+ ecr 0,nop,wscale [0-9]+\\], length 0$" "$out" ||
    fail "client SYN with mss, sackOK, TS and wscale"
grep -q -E "^${s2c}Flags \\[S\\.\\], $ck, seq [0-9]+, ack [0-9]+, win [0-9]+, options \\[mss 1460,sackOK,TS val [0-9]+ ecr [0-9]+,nop,wscale [0-9]+\\], length 0$" "$out" ||
    fail "server SYN-ACK with its options"
grep -q -E "^${c2s}Flags \\[\\.\\], $ck, ack 1, win [0-9]+, options \\[nop,nop,TS val [0-9]+ ecr [0-9]+\\], length 0$" "$out" ||
    fail "handshake ACK with ack 1"
grep -q -E "^${c2s}Flags \\[P?\\.\\], $ck, seq 1:[0-9]+, ack 1, " "$out" || fail "first client data from seq 1"
grep -q -E "^${s2c}Flags \\[P?\\.\\], $ck, seq 1:[0-9]+, ack 3001, " "$out" || fail "first server data from seq 1, ack 3001"
grep -q -E "^${s2c}Flags \\[F?P?\\.\\], $ck, seq [0-9]+:4001, ack 3001, " "$out" || fail "server data ending at 4001"
grep -q -E "^${c2s}Flags \\[\\.\\], $ck, ack 4001, " "$out" || fail "client acknowledges 4000 bytes"
grep -q -E "Flags \\[F\\.\\]|Flags \\[FP\\.\\]" "$out" || fail "no FIN seen"

tcp_lines=$(grep -c -E "^    $a4|^    $b4" "$out")
good=$(grep -c -E "$ck" "$out")
[ "$tcp_lines" -ge 8 ] || fail "only $tcp_lines TCP segments"
[ "$tcp_lines" -eq "$good" ] || fail "$((tcp_lines - good)) of $tcp_lines segments without a correct checksum"

# -S: the first client data segment starts at the SYN's sequence + 1.
syn_seq=$(grep -E -m1 "^${c2s}Flags \\[S\\]," "$out" | sed -E 's/.*, seq ([0-9]+),.*/\1/')
[ -n "$syn_seq" ] || fail "SYN sequence number"
"$PACSIFT" -r "$work/tcp.pcap" -t -n -S >"$out" 2>/dev/null || fail "reading the capture with -S failed"
first=$((syn_seq + 1))
first=$((first % 4294967296))
grep -q -E "^IP $a4\\.[0-9]+ > $b4\\.$port: Flags \\[P?\\.\\], seq $first:[0-9]+, ack [0-9]{2,}, " "$out" ||
    fail "-S data segment with the absolute sequence $first"
! grep -q -E "Flags \\[P?\\.\\], seq 1:" "$out" || fail "-S still printed relative numbers"

echo "tcp_live: ok"
