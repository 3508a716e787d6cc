#!/usr/bin/env bash
# DHCP on a live link: dnsmasq serves a lease in one network namespace, a
# client in another sends DISCOVER and REQUEST from a packet socket (no
# address of its own yet), and the real binary captures the exchange on the
# client's side with -w.  The saved file is printed at the default
# verbosity, -v and -vvv: each of DISCOVER, OFFER, REQUEST and ACK must show
# its message type, the transaction id, the addresses and the options that
# the client sent or the server was told to hand out.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
for tool in ip dnsmasq; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }
done
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3) || { echo "needs python3"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init psdhcp$$
ns_c=$tag-c
ns_s=$tag-s
server_pid=""
register_cleanup '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null'

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
fatal() {
    echo "FAIL: $*"
    echo "--- server log:"
    cat "$work/dnsmasq.log" 2>/dev/null
    echo "--- client:"
    cat "$work/client.out" 2>/dev/null
    echo "--- capture stderr:"
    cat "$work/capture.err" 2>/dev/null
    exit 1
}

mac=02:00:00:00:aa:01
server=192.0.2.2

netns_pair "$ns_c" va "$ns_s" vb
ip -n "$ns_c" link set va address $mac
ip -n "$ns_s" addr add $server/24 dev vb
netns_up

ip netns exec "$ns_s" dnsmasq --no-daemon --conf-file=/dev/null --port=0 --interface=vb --bind-interfaces \
    --user=root --group=root --no-ping --dhcp-leasefile="$work/leases" --pid-file="$work/dnsmasq.pid" \
    --dhcp-range=192.0.2.50,192.0.2.150,255.255.255.0,1h \
    --dhcp-option=option:router,$server --dhcp-option=option:dns-server,$server \
    --dhcp-option=option:domain-name,example.test \
    --dhcp-option=option:classless-static-route,10.10.0.0/16,$server \
    >"$work/dnsmasq.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
    grep -q "sockets bound" "$work/dnsmasq.log" 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || fatal "dnsmasq ended early"
    sleep 0.1
done

ip netns exec "$ns_c" "$PACSIFT" -i va --immediate-mode -w "$work/dhcp.pcap" udp port 67 or udp port 68 \
    2>"$work/capture.err" &
capture_pid=$!
for _ in $(seq 50); do
    grep -q "listening on" "$work/capture.err" 2>/dev/null && break
    kill -0 "$capture_pid" 2>/dev/null || fatal "the capture ended early"
    sleep 0.1
done
grep -q "listening on" "$work/capture.err" || fatal "no listening banner"

# The client: whole Ethernet frames from a packet socket, as a client
# without an address sends them; it reports what it sent and received.
cat >"$work/client.py" <<'EOF'
import os, socket, struct, sys, time

ifname, mac_text = sys.argv[1], sys.argv[2]
mac = bytes.fromhex(mac_text.replace(":", ""))
xid = int.from_bytes(os.urandom(4), "big") | 0x01000000
cookie = bytes([99, 130, 83, 99])

def csum(b):
    if len(b) % 2:
        b += b"\0"
    s = sum(struct.unpack("!%dH" % (len(b) // 2), b))
    while s >> 16:
        s = (s & 0xffff) + (s >> 16)
    return ~s & 0xffff

def frame(bootp):
    src, dst = bytes(4), b"\xff" * 4
    udp = struct.pack("!HHHH", 68, 67, 8 + len(bootp), 0) + bootp
    c = csum(src + dst + struct.pack("!BBH", 0, 17, len(udp)) + udp) or 0xffff
    udp = udp[:6] + struct.pack("!H", c) + udp[8:]
    ip = struct.pack("!BBHHHBBH4s4s", 0x45, 0x10, 20 + len(udp), 0, 0, 64, 17, 0, src, dst)
    ip = ip[:10] + struct.pack("!H", csum(ip)) + ip[12:]
    return b"\xff" * 6 + mac + b"\x08\x00" + ip + udp

def message(options):
    return struct.pack("!BBBBIHH16s16s64s128s", 1, 1, 6, 0, xid, 0, 0x8000, bytes(16), mac, b"", b"") + \
        cookie + options + b"\xff"

def opt(tag, data):
    return bytes([tag, len(data)]) + data

common = (opt(61, b"\x01" + mac) + opt(12, b"pscl") + opt(77, b"\x06pstest") +
          opt(55, bytes([1, 3, 6, 15, 28, 51, 54, 58, 59, 121])))

def reply(pkt):
    """(UDP payload length, options, yiaddr) of a reply to our xid, or None."""
    if len(pkt) < 14 + 20 + 8 + 240 or pkt[12:14] != b"\x08\x00" or pkt[23] != 17:
        return None
    u = 14 + (pkt[14] & 15) * 4
    if struct.unpack("!H", pkt[u + 2:u + 4])[0] != 68:
        return None
    length = struct.unpack("!H", pkt[u + 4:u + 6])[0] - 8
    b = pkt[u + 8:]
    if b[0] != 2 or struct.unpack("!I", b[4:8])[0] != xid or b[236:240] != cookie:
        return None
    opts, i = {}, 240
    while i + 1 < len(b) and b[i] != 255:
        if b[i] == 0:
            i += 1
            continue
        opts[b[i]] = b[i + 2:i + 2 + b[i + 1]]
        i += 2 + b[i + 1]
    return length, opts, socket.inet_ntoa(b[16:20])

s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(0x0800))
s.bind((ifname, 0))
s.settimeout(0.5)

def exchange(name, bootp, want):
    deadline = time.time() + 10
    while time.time() < deadline:
        s.send(frame(bootp))
        end = time.time() + 1
        while time.time() < end:
            try:
                r = reply(s.recv(4096))
            except socket.timeout:
                break
            if r is not None and r[1].get(53) == bytes([want]):
                print("%s %d" % (name, len(bootp)))
                return r
    sys.exit("no reply to the %s" % name)

d = message(opt(53, b"\x01") + common)
offer_len, offer, offered = exchange("discover", d, 2)
print("offer %d" % offer_len)
r = message(opt(53, b"\x03") + opt(50, socket.inet_aton(offered)) + opt(54, offer[54]) + common +
            opt(81, b"\x01\x00\x00pscl.example"))
ack_len, ack, acked = exchange("request", r, 5)
print("ack %d" % ack_len)
print("xid 0x%x" % xid)
print("offered %s" % offered)
print("acked %s" % acked)
EOF
ip netns exec "$ns_c" "$py" -I "$work/client.py" va $mac >"$work/client.out" 2>&1 || fatal "the DHCP exchange failed"
value() { awk -v k="$1" '$1 == k { print $2 }' "$work/client.out"; }
xid=$(value xid)
offered=$(value offered)
acked=$(value acked)
[ "$offered" = "$acked" ] || fail "the server acknowledged $acked, not the offered $offered"

sleep 0.5
kill -INT "$capture_pid"
wait "$capture_pid" || fatal "the capture exited with status $?"
capture_pid=""

for v in 0 1 3; do
    flags=""
    [ $v -gt 0 ] && flags=-$(printf 'v%.0s' $(seq $v))
    # shellcheck disable=SC2086
    "$PACSIFT" -r "$work/dhcp.pcap" -t -n $flags >"$work/out.$v" 2>"$work/read.err" ||
        fatal "reading the capture at verbosity $v failed"
done

# The first packet (its lines at -v from the IP header on) whose DHCP
# message type is $1.
block() {
    T=": $1" awk '
        /^IP / { if (found) exit; text = "" }
        { text = text $0 "\n" }
        index($0, "DHCP-Message Option 53, length 1") && substr($0, length($0) - length(ENVIRON["T"]) + 1) == ENVIRON["T"] { found = 1 }
        END { if (found) printf "%s", text }' "$work/out.1"
}
expect() {
    # $1 message type, then the exact lines its block must hold
    local type=$1 text
    shift
    text=$(block "$type")
    [ -n "$text" ] || { fail "no $type message printed"; return; }
    for line in "$@"; do
        grep -q -x -F -- "$line" <<<"$text" || {
            fail "$type at -v: expected line: $line"
            sed 's/^/    printed: /' <<<"$text"
        }
    done
}

t=$'\t'
params=("$t    Parameter-Request Option 55, length 10: "
        "$t      Subnet-Mask, Default-Gateway, Domain-Name-Server, Domain-Name"
        "$t      BR, Lease-Time, Server-ID, RN"
        "$t      RB, Classless-Static-Route")
client_options=("$t    Client-ID Option 61, length 7: ether $mac"
                "$t    Hostname Option 12, length 4: \"pscl\""
                "$t    User-Class Option 77, length 7: "
                "$t      instance#1: \"pstest\", length 6")
lease=("$t    Server-ID Option 54, length 4: $server"
       "$t    Lease-Time Option 51, length 4: 3600"
       "$t    Subnet-Mask Option 1, length 4: 255.255.255.0"
       "$t    Default-Gateway Option 3, length 4: $server"
       "$t    Domain-Name-Server Option 6, length 4: $server"
       "$t    Domain-Name Option 15, length 12: \"example.test\""
       "$t    Classless-Static-Route Option 121, length 7: (10.10.0.0/16:$server)")

expect Discover \
    "    0.0.0.0.68 > 255.255.255.255.67: BOOTP/DHCP, Request from $mac, length $(value discover), xid $xid, Flags [Broadcast]" \
    "$t  Client-Ethernet-Address $mac" \
    "$t  Vendor-rfc1048 Extensions" \
    "$t    Magic Cookie 0x63825363" \
    "$t    DHCP-Message Option 53, length 1: Discover" \
    "${client_options[@]}" "${params[@]}"
expect Offer \
    "    $server.67 > 255.255.255.255.68: BOOTP/DHCP, Reply, length $(value offer), xid $xid, Flags [Broadcast]" \
    "$t  Your-IP $offered" \
    "$t  Client-Ethernet-Address $mac" \
    "$t    DHCP-Message Option 53, length 1: Offer" \
    "${lease[@]}"
expect Request \
    "    0.0.0.0.68 > 255.255.255.255.67: BOOTP/DHCP, Request from $mac, length $(value request), xid $xid, Flags [Broadcast]" \
    "$t    DHCP-Message Option 53, length 1: Request" \
    "$t    Requested-IP Option 50, length 4: $offered" \
    "$t    Server-ID Option 54, length 4: $server" \
    "$t    FQDN Option 81, length 15: [S] \"pscl.example\"" \
    "${client_options[@]}" "${params[@]}"
expect ACK \
    "    $server.67 > 255.255.255.255.68: BOOTP/DHCP, Reply, length $(value ack), xid $xid, Flags [Broadcast]" \
    "$t  Your-IP $acked" \
    "$t    DHCP-Message Option 53, length 1: ACK" \
    "${lease[@]}"

# Default verbosity: one line per message.
for line in "IP 0.0.0.0.68 > 255.255.255.255.67: BOOTP/DHCP, Request from $mac, length $(value discover)" \
            "IP $server.67 > 255.255.255.255.68: BOOTP/DHCP, Reply, length $(value offer)" \
            "IP 0.0.0.0.68 > 255.255.255.255.67: BOOTP/DHCP, Request from $mac, length $(value request)" \
            "IP $server.67 > 255.255.255.255.68: BOOTP/DHCP, Reply, length $(value ack)"; do
    grep -q -x -F -- "$line" "$work/out.0" || fail "at the default verbosity: expected line: $line"
done
[ "$(grep -c -v '^IP ' "$work/out.0")" = 0 ] || fail "the default verbosity printed more than one line a message"

# -vvv: every message's END option gets a line of its own.
packets=$(grep -c '^IP ' "$work/out.3")
ends=$(grep -c -x -F "$t    END Option 255, length 0" "$work/out.3")
[ "$packets" -ge 4 ] && [ "$ends" = "$packets" ] || fail "-vvv: $ends END lines for $packets messages"

if [ "$failures" -ne 0 ]; then
    echo "--- client:"
    cat "$work/client.out"
    exit 1
fi
echo "dhcp_live: ok"
