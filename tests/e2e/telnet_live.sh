#!/usr/bin/env bash
# Telnet negotiation on a live link: two network namespaces joined by a veth
# pair; a server on port 23 and a client exchange option negotiation and a
# terminal-type sub-negotiation, one exchange per segment, captured by the
# real binary with -w and printed: the commands in brackets after each TCP
# line, and with -X -vvv one line per command after its hex bytes.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3) || { echo "needs python3"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init pstel$$
server_pid=""
register_cleanup '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null'
fail_also server "$work/server.log"

a4=192.0.2.1
b4=192.0.2.2
port=23

netns_pair
netns_addr $a4 $b4
netns_up

# Each side waits for the other's message before it sends, so every message
# is a segment of its own.
cat >"$work/server.py" <<EOF
import socket
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("$b4", $port))
s.listen(1)
s.settimeout(20)
c, _ = s.accept()
c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
def expect(n):
    got = b""
    while len(got) < n:
        d = c.recv(n - len(got))
        if not d:
            raise SystemExit("short read")
        got += d
    return got
c.sendall(bytes([255, 253, 24, 255, 251, 1]))           # DO TERMINAL TYPE, WILL ECHO
assert expect(6) == bytes([255, 251, 24, 255, 253, 1])  # WILL TERMINAL TYPE, DO ECHO
c.sendall(bytes([255, 250, 24, 1, 255, 240]))           # SB TERMINAL TYPE SEND SE
assert expect(11) == bytes([255, 250, 24, 0]) + b"vt100" + bytes([255, 240])
c.sendall(b"login: ")
expect(1)
c.close()
print("server done")
EOF
cat >"$work/client.py" <<EOF
import socket
c = socket.create_connection(("$b4", $port), timeout=10)
c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
def expect(n):
    got = b""
    while len(got) < n:
        d = c.recv(n - len(got))
        if not d:
            raise SystemExit("short read")
        got += d
    return got
expect(6)
c.sendall(bytes([255, 251, 24, 255, 253, 1]))
expect(6)
c.sendall(bytes([255, 250, 24, 0]) + b"vt100" + bytes([255, 240]))
expect(7)
c.sendall(b"x")
c.recv(10)
c.close()
EOF

ip netns exec "$ns_a" "$PACSIFT" -i va --immediate-mode -w "$work/telnet.pcap" "tcp port $port" 2>"$work/capture.err" &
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
"$PACSIFT" -r "$work/telnet.pcap" -t -n >"$out" 2>"$work/read.err" || fail "reading the capture failed"

s2c="^IP $b4\\.$port > $a4\\.[0-9]+: Flags \\[P\\.\\], seq [0-9:]+, ack [0-9]+, win [0-9]+, options \\[[^]]*\\], "
c2s="^IP $a4\\.[0-9]+ > $b4\\.$port: Flags \\[P\\.\\], seq [0-9:]+, ack [0-9]+, win [0-9]+, options \\[[^]]*\\], "
grep -q -E "${s2c}length 6 \\[telnet DO TERMINAL TYPE, WILL ECHO\\]$" "$out" || fail "server negotiation"
grep -q -E "${c2s}length 6 \\[telnet WILL TERMINAL TYPE, DO ECHO\\]$" "$out" || fail "client negotiation"
grep -q -E "${s2c}length 6 \\[telnet SB TERMINAL TYPE SEND SE\\]$" "$out" || fail "terminal type request"
grep -q -E "${c2s}length 11 \\[telnet SB TERMINAL TYPE IS 0x76 0x74 0x31 0x30 0x30 SE\\]$" "$out" ||
    fail "terminal type answer"
# Terminal data is not decoded.
grep -q -E "${s2c}length 7$" "$out" || fail "login prompt without telnet text"
[ "$(grep -c 'telnet' "$out")" -eq 4 ] || fail "telnet text on other segments"

# The hex layout: a "Telnet:" line, then each command's bytes and its text.
"$PACSIFT" -r "$work/telnet.pcap" -t -n -vvv -X >"$out" 2>"$work/read.err" || fail "reading with -X -vvv failed"
grep -q -E "^Telnet:$" "$out" || fail "no Telnet: heading"
grep -q -F "$(printf '0x0000:  fffd 18               \tDO TERMINAL TYPE')" "$out" || fail "hex line of DO TERMINAL TYPE"
grep -q -F "$(printf '0x0003:  fffb 01               \tWILL ECHO')" "$out" || fail "hex line of WILL ECHO at offset 3"
grep -q -F "$(printf '0x0000:  fffa 1800 7674 3130 30ff f0')" "$out" || fail "hex line of the sub-negotiation"
grep -q -F "$(printf '\t\t\t\tSB TERMINAL TYPE IS 0x76 0x74 0x31 0x30 0x30 SE')" "$out" ||
    fail "text line of the sub-negotiation"

echo "telnet_live: ok"
