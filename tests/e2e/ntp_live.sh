#!/usr/bin/env bash
# NTP on a live link: a client and a server namespace joined by a veth
# pair.  A small NTP server (a UDP socket on port 123) answers a client's
# requests with the client's transmit time as the originator time and its
# own clock for the receive and transmit times; one request carries a key id
# and digest, its answer a key id alone.  The real binary captures on the
# client's link with -w; the saved file is printed with and without -v and
# the timestamps and dates are checked against those the two programs used.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3) || { echo "needs python3"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init psntp$$
ns_c=$tag-c
ns_s=$tag-s
server_pid=""
register_cleanup '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null'
fail_also server "$work/server.err"

# Checks that the printed text holds the given lines one after another.
# Each line is literal text, except that # stands for a decimal number.
expect_lines() {
    local pattern=$work/pattern.txt
    : >"$pattern"
    for line in "$@"; do
        printf '%s\n' "$line" | sed -e 's/[][\.*^$(){}+?|]/\\&/g' -e 's/#/[0-9]+/g' >>"$pattern"
    done
    awk -v patterns="$pattern" '
        BEGIN { while ((getline p < patterns) > 0) pat[++n] = "^" p "$" }
        { text[++m] = $0 }
        END {
            for (i = 1; i + n - 1 <= m; i++) {
                for (k = 1; k <= n && text[i + k - 1] ~ pat[k]; k++)
                    ;
                if (k > n)
                    exit 0
            }
            exit 1
        }' "$work/out.txt" || fail "no lines: $(printf '\n  %s' "$@")"
}

c4=192.0.2.1
s4=192.0.2.2

netns_pair "$ns_c" vc "$ns_s" vs
netns_addr $c4 $s4
netns_up

# The server: answers two requests, writing the seconds of the times it
# sent to its log, then exits.
ip netns exec "$ns_s" "$py" -I -c '
import socket, struct, sys, time
EPOCH = 2208988800
def now():
    t = time.time()
    return int(t) + EPOCH, int((t % 1) * 2**32)
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("0.0.0.0", 123))
s.settimeout(20)
log = open(sys.argv[1], "w")
for _ in range(2):
    data, peer = s.recvfrom(512)
    rx = now()
    version = (data[0] >> 3) & 7
    org = data[40:48]
    ref = (rx[0] - 60, 0)
    tx = now()
    reply = struct.pack("!BBbbII4sIIII", version << 3 | 4, 2, 6, -20, 0x00000a3d, 0x00010000,
                        socket.inet_aton("192.0.2.254"), ref[0], ref[1], 0, 0)
    reply = reply[:24] + org + struct.pack("!IIII", rx[0], rx[1], tx[0], tx[1])
    if len(data) == 68:
        reply += struct.pack("!I", 0)
    s.sendto(reply, peer)
    print(ref[0], rx[0], tx[0], file=log, flush=True)
' "$work/server.log" 2>"$work/server.err" &
server_pid=$!

ip netns exec "$ns_c" "$PACSIFT" -i vc --immediate-mode -w "$work/ntp.pcap" -U "udp port 123" \
    2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

# The client: a version 4 request, then a version 3 one with a key id and
# digest; logs the seconds of its transmit times.
ip netns exec "$ns_c" "$py" -I -c '
import socket, struct, sys, time
EPOCH = 2208988800
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("0.0.0.0", 40123))
s.settimeout(5)
log = open(sys.argv[2], "w")
for version, trailer in ((4, b""), (3, struct.pack("!I", 12345) + bytes(range(16)))):
    for _ in range(50):
        t = time.time()
        tx = (int(t) + EPOCH, int((t % 1) * 2**32))
        msg = struct.pack("!BBbbII4sIIIIIIII", 0xc0 | version << 3 | 3, 0, 6, -20, 0, 0, bytes(4),
                          0, 0, 0, 0, 0, 0, tx[0], tx[1]) + trailer
        s.sendto(msg, (sys.argv[1], 123))
        try:
            s.recvfrom(512)
            break
        except OSError:
            time.sleep(0.1)
    else:
        sys.exit("no answer")
    print(tx[0], file=log, flush=True)
' $s4 "$work/client.log" || fail "the client got no answer"
wait "$server_pid" || fail "the server failed"
server_pid=""

sleep 0.3
kill -INT "$capture_pid"
wait "$capture_pid"
capture_pid=""

# The date printed for NTP seconds, in UTC.
ntp_date() { TZ=UTC date -d @$(($1 - 2208988800)) '+%Y/%m/%d %H:%M:%S'; }

"$PACSIFT" -r "$work/ntp.pcap" -t -n >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
expect_lines "IP $c4.40123 > $s4.123: NTPv4, Client, length 48" \
    "IP $s4.123 > $c4.40123: NTPv4, Server, length 48" \
    "IP $c4.40123 > $s4.123: NTPv3, Client, length 68" \
    "IP $s4.123 > $c4.40123: NTPv3, Server, length 52"

TZ=UTC "$PACSIFT" -r "$work/ntp.pcap" -t -n -v >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
read -r tx1 <"$work/client.log"
tx2=$(sed -n 2p "$work/client.log")
read -r ref1 rx1 stx1 <"$work/server.log"
read -r ref2 rx2 stx2 < <(sed -n 2p "$work/server.log")
[ -n "$tx2" ] && [ -n "$stx2" ] || fail "missing logs"

expect_lines "    $c4.40123 > $s4.123: NTPv4, length 48" \
    "	Client, Leap indicator: clock unsynchronized (192), Stratum 0 (unspecified), poll 6 (64s), precision -20" \
    "	Root Delay: 0.000000, Root dispersion: 0.000000, Reference-ID: (unspec)" \
    "	  Reference Timestamp:  0.000000000" \
    "	  Originator Timestamp: 0.000000000" \
    "	  Receive Timestamp:    0.000000000" \
    "	  Transmit Timestamp:   $tx1.# ($(ntp_date $tx1))" \
    "	    Originator - Receive Timestamp:  0.000000000" \
    "	    Originator - Transmit Timestamp: $tx1.# ($(ntp_date $tx1))"
expect_lines "    $s4.123 > $c4.40123: NTPv4, length 48" \
    "	Server, Leap indicator:  (0), Stratum 2 (secondary reference), poll 6 (64s), precision -20" \
    "	Root Delay: 0.039993, Root dispersion: 1.000000, Reference-ID: 192.0.2.254" \
    "	  Reference Timestamp:  $ref1.000000000 ($(ntp_date $ref1))" \
    "	  Originator Timestamp: $tx1.# ($(ntp_date $tx1))" \
    "	  Receive Timestamp:    $rx1.# ($(ntp_date $rx1))" \
    "	  Transmit Timestamp:   $stx1.# ($(ntp_date $stx1))" \
    "	    Originator - Receive Timestamp:  +#.#" \
    "	    Originator - Transmit Timestamp: +#.#"
expect_lines "    $c4.40123 > $s4.123: NTPv3, length 68" \
    "	Client, Leap indicator: clock unsynchronized (192), Stratum 0 (unspecified), poll 6 (64s), precision -20" \
    "	Root Delay: 0.000000, Root dispersion: 0.000000, Reference-ID: (unspec)" \
    "	  Reference Timestamp:  0.000000000" \
    "	  Originator Timestamp: 0.000000000" \
    "	  Receive Timestamp:    0.000000000" \
    "	  Transmit Timestamp:   $tx2.# ($(ntp_date $tx2))" \
    "	    Originator - Receive Timestamp:  0.000000000" \
    "	    Originator - Transmit Timestamp: $tx2.# ($(ntp_date $tx2))" \
    "	Key id: 12345" \
    "	Authentication: 000102030405060708090a0b0c0d0e0f"
expect_lines "    $s4.123 > $c4.40123: NTPv3, length 52" \
    "	Server, Leap indicator:  (0), Stratum 2 (secondary reference), poll 6 (64s), precision -20" \
    "	Root Delay: 0.039993, Root dispersion: 1.000000, Reference-ID: 192.0.2.254" \
    "	  Reference Timestamp:  $ref2.000000000 ($(ntp_date $ref2))" \
    "	  Originator Timestamp: $tx2.# ($(ntp_date $tx2))" \
    "	  Receive Timestamp:    $rx2.# ($(ntp_date $rx2))" \
    "	  Transmit Timestamp:   $stx2.# ($(ntp_date $stx2))" \
    "	    Originator - Receive Timestamp:  +#.#" \
    "	    Originator - Transmit Timestamp: +#.#" \
    "	Key id: 0"
echo "ntp_live: ok"
