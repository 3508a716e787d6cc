#!/usr/bin/env bash
# DCCP on a live link with real sockets: a client in one network namespace
# connects to a server in another across a veth pair (transmit checksum
# offload off), sends a message and closes.  The real binary captures the
# exchange with -w; the saved file must show the handshake with its service
# code, the acknowledgements and correct checksums.  Skipped where the
# kernel has no DCCP.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null && command -v ethtool >/dev/null || { echo "needs ip and ethtool"; exit 77; }
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3) || { echo "needs python3"; exit 77; }
: "${PACSIFT:?}"

# SOCK_DCCP is 6 and IPPROTO_DCCP 33 on Linux.
"$py" -I -c 'import socket; socket.socket(socket.AF_INET, 6, 33).close()' 2>/dev/null ||
    { echo "this kernel has no DCCP sockets"; exit 77; }

tag=psdccp$$
ns_a=$tag-a
ns_b=$tag-b
work=$(mktemp -d)
capture_pid=""
server_pid=""

cleanup() {
    [ -n "$capture_pid" ] && kill "$capture_pid" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    ip netns del "$ns_a" 2>/dev/null
    ip netns del "$ns_b" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- printed:"
    cat "$work/out.txt" 2>/dev/null
    echo "--- capture stderr:"
    cat "$work/capture.err" 2>/dev/null
    echo "--- server:"
    cat "$work/server.out" 2>/dev/null
    exit 1
}

a4=192.0.2.1
b4=192.0.2.2

ip netns add "$ns_a" || exit 77
ip netns add "$ns_b" || exit 77
ip -n "$ns_a" link add va type veth peer name vb netns "$ns_b" || exit 77
ip -n "$ns_a" addr add $a4/24 dev va
ip -n "$ns_b" addr add $b4/24 dev vb
for ns in "$ns_a" "$ns_b"; do
    ip -n "$ns" link set lo up
done
ip -n "$ns_a" link set va up
ip -n "$ns_b" link set vb up
ip netns exec "$ns_a" ethtool -K va tx off >/dev/null 2>&1 || fail "cannot turn transmit checksum offload off"
ip netns exec "$ns_b" ethtool -K vb tx off >/dev/null 2>&1 || fail "cannot turn transmit checksum offload off"
for _ in $(seq 20); do
    ip netns exec "$ns_a" ping -c 1 -W 1 $b4 >/dev/null 2>&1 && break
    sleep 0.2
done

cat >"$work/dccp.py" <<'PYEOF'
import socket, struct, sys

SOCK_DCCP, IPPROTO_DCCP, SOL_DCCP, DCCP_SOCKOPT_SERVICE = 6, 33, 269, 2
role, addr, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
s = socket.socket(socket.AF_INET, SOCK_DCCP, IPPROTO_DCCP)
s.setsockopt(SOL_DCCP, DCCP_SOCKOPT_SERVICE, struct.pack("!I", 42))
s.settimeout(10)
if role == "server":
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((addr, port))
    s.listen(1)
    print("listening", flush=True)
    c, _ = s.accept()
    c.settimeout(10)
    print("got", c.recv(100).decode(), flush=True)
    c.close()
else:
    s.bind((addr, 40001))
    s.connect((sys.argv[4], port))
    s.send(b"hello dccp")
    s.close()
PYEOF

ip netns exec "$ns_a" "$PACSIFT" -i va --immediate-mode -w "$work/dccp.pcap" dccp 2>"$work/capture.err" &
capture_pid=$!
for _ in $(seq 50); do
    grep -q "listening on" "$work/capture.err" 2>/dev/null && break
    kill -0 "$capture_pid" 2>/dev/null || fail "the capture ended early"
    sleep 0.1
done
grep -q "listening on" "$work/capture.err" || fail "no listening banner"

ip netns exec "$ns_b" "$py" -I "$work/dccp.py" server $b4 5001 >"$work/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
    grep -q listening "$work/server.out" 2>/dev/null && break
    sleep 0.1
done
ip netns exec "$ns_a" "$py" -I "$work/dccp.py" client $a4 5001 $b4 || fail "the client failed"
wait "$server_pid" || fail "the server failed"
server_pid=""
grep -q "got hello dccp" "$work/server.out" || fail "the message did not arrive"

sleep 1
kill -INT "$capture_pid"
wait "$capture_pid" || fail "the capture exited with status $?"
capture_pid=""

out=$work/out.txt
has() { grep -q -E -- "$1" "$out" || fail "$2"; }
"$PACSIFT" -r "$work/dccp.pcap" -t -n >"$out" 2>/dev/null || fail "reading the capture failed"
has "^IP $a4\.40001 > $b4\.5001: DCCP DCCP-Request \(service=42\) $" "the request"
has "^IP $b4\.5001 > $a4\.40001: DCCP DCCP-Response \(service=42\) \(ack=[0-9]+\) $" "the response"
has "^IP $a4\.40001 > $b4\.5001: DCCP DCCP-(Ack|DataAck) \(ack=[0-9]+\) $" "an acknowledgement"
has "^IP $a4\.40001 > $b4\.5001: DCCP DCCP-(Data|DataAck) " "the data"
has "DCCP-(Close|CloseReq|Reset) " "the close"

# -vv: every checksum is correct, every packet shows its sequence number.
"$PACSIFT" -r "$work/dccp.pcap" -t -n -vv >"$out" 2>/dev/null || fail "reading the capture failed"
grep -q "incorrect" "$out" && fail "a checksum was taken as incorrect"
has "^    $a4\.40001 > $b4\.5001: DCCP \(CCVal [0-9]+, CsCov 0, cksum 0x[0-9a-f]{4} \(correct\)\) DCCP-Request \(service=42\) seq [0-9]+" \
    "the request at -vv"
[ "$(grep -c 'DCCP (CCVal' "$out")" -eq "$(grep -c ' seq [0-9]' "$out")" ] || fail "a packet without its sequence number"

echo "dccp_live: ok"
