#!/usr/bin/env bash
# IGMP on a live link: two network namespaces joined by a veth pair.  A host
# joins groups through real sockets (any-source and source-specific, with
# IGMP version 3 and then forced to version 2) and leaves them, so that its
# kernel sends version 3 reports, version 2 reports and a leave; a querier on
# the other side sends a version 3 general query from a raw socket, which
# the host's kernel answers with a current-state report.  The real binary
# captures on the querier's side with -w; the saved file is printed at
# three verbosities and the texts are checked.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3) || { echo "needs python3"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init psigmp$$
ns_h=$tag-h
ns_q=$tag-q
member_pid=""
register_cleanup '[ -n "$member_pid" ] && kill "$member_pid" 2>/dev/null'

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

h4=192.0.2.1
q4=192.0.2.2

netns_pair "$ns_h" vh "$ns_q" vq
netns_addr $h4 $q4
netns_lo_up
# Each change is reported once (robustness 1); a change still pending may
# share a report with the next, so records are checked one by one.
ip netns exec "$ns_h" sysctl -qw net.ipv4.igmp_qrv=1 2>/dev/null
ip -n "$ns_h" link set vh up
ip -n "$ns_q" link set vq up

ip netns exec "$ns_q" "$PACSIFT" -i vq --immediate-mode -w "$work/igmp.pcap" -U igmp 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

# Checks that a line of the printed text holds each of the given texts.
expect_in_line() {
    awk -v want="$(printf '%s\n' "$@")" '
        BEGIN { n = split(want, w, "\n"); if (w[n] == "") n-- }
        { ok = 1; for (i = 1; i <= n; i++) if (index($0, w[i]) == 0) ok = 0; if (ok) found = 1 }
        END { exit !found }' "$work/out.txt" || fail "no line with: $(printf '\n  %s' "$@")"
}

# Waits until the capture holds a line matching the pattern.
wait_for() {
    for _ in $(seq 50); do
        "$PACSIFT" -r "$work/igmp.pcap" -n -v 2>/dev/null | grep -q -- "$1" && return 0
        sleep 0.1
    done
    fail "never captured: $1"
}

# Holds memberships until its standard input closes: "join GROUP",
# "source GROUP SOURCE" (source-specific), then leaves them all.
member() {
    ip netns exec "$ns_h" "$py" -I -c '
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
local = socket.inet_aton(sys.argv[1])
IP_ADD_SOURCE_MEMBERSHIP = 39
for line in sys.stdin:
    words = line.split()
    if words[0] == "join":
        s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, socket.inet_aton(words[1]) + local)
    elif words[0] == "source":
        s.setsockopt(socket.IPPROTO_IP, IP_ADD_SOURCE_MEMBERSHIP,
                     socket.inet_aton(words[1]) + local + socket.inet_aton(words[2]))
    print("ok", flush=True)
s.close()
' $h4
}

# Version 3: an any-source join, a source-specific join, a general query
# from the querier and the host's answer, then the leaves.
mkfifo "$work/to_member"
member <"$work/to_member" >"$work/member.out" &
member_pid=$!
exec 3>"$work/to_member"
echo "join 239.1.2.3" >&3
wait_for "239.1.2.3 to_ex"
echo "source 232.1.1.1 $q4" >&3
wait_for "232.1.1.1 allow"

ip netns exec "$ns_q" "$py" -I - <<'PY' || fail "sending the query failed"
import socket, struct
def checksum(b):
    s = sum(struct.unpack("!%dH" % (len(b) // 2), b))
    while s >> 16:
        s = (s & 0xffff) + (s >> 16)
    return ~s & 0xffff
# General query: maximum response 1 s, robustness 1, interval 125 s.
msg = bytearray(struct.pack("!BBH4sBBH", 0x11, 10, 0, bytes(4), 1, 125, 0))
struct.pack_into("!H", msg, 2, checksum(bytes(msg)))
s = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_IGMP)
s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 1)
s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton("192.0.2.2"))
s.sendto(bytes(msg), ("224.0.0.1", 0))
PY
wait_for "239.1.2.3 is_ex"
exec 3>&-
wait "$member_pid"
member_pid=""
wait_for "239.1.2.3 to_in"

# Version 2: a join and a leave.
ip netns exec "$ns_h" sysctl -qw net.ipv4.conf.vh.force_igmp_version=2 || fail "cannot force IGMP version 2"
member <"$work/to_member" >"$work/member.out" &
member_pid=$!
exec 3>"$work/to_member"
echo "join 239.4.5.6" >&3
wait_for "v2 report 239.4.5.6"
exec 3>&-
wait "$member_pid"
member_pid=""
wait_for "leave 239.4.5.6"

sleep 0.3
kill -INT "$capture_pid"
wait "$capture_pid"
capture_pid=""

ip4() { echo "IP (tos 0xc0, ttl 1, id #, offset 0, flags [DF], proto IGMP (2), length $1, options (RA))"; }

"$PACSIFT" -r "$work/igmp.pcap" -t -n >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
expect_lines "IP $h4 > 224.0.0.22: igmp v3 report, 1 group record(s)"
expect_lines "IP $q4 > 224.0.0.1: igmp query v3 [max resp time 1.0s]"
expect_lines "IP $h4 > 239.4.5.6: igmp v2 report 239.4.5.6"
expect_lines "IP $h4 > 224.0.0.2: igmp leave 239.4.5.6"
grep -q "bad igmp cksum" "$work/out.txt" && fail "a checksum is reported without -v"

"$PACSIFT" -r "$work/igmp.pcap" -t -n -v >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
expect_lines "$(ip4 40)" "    $h4 > 224.0.0.22: igmp v3 report, 1 group record(s) [gaddr 239.1.2.3 to_ex, 0 source(s)]"
expect_lines "IP (tos 0x0, ttl 1, id #, offset 0, flags [DF], proto IGMP (2), length 32)" \
    "    $q4 > 224.0.0.1: igmp query v3 [max resp time 1.0s]"
expect_in_line "$h4 > 224.0.0.22: igmp v3 report, " "[gaddr 232.1.1.1 allow, 1 source(s)]"
expect_in_line "$h4 > 224.0.0.22: igmp v3 report, " "[gaddr 239.1.2.3 is_ex, 0 source(s)]" \
    "[gaddr 232.1.1.1 is_in, 1 source(s)]"
expect_in_line "$h4 > 224.0.0.22: igmp v3 report, " "[gaddr 239.1.2.3 to_in, 0 source(s)]"
expect_in_line "$h4 > 224.0.0.22: igmp v3 report, " "[gaddr 232.1.1.1 block, 1 source(s)]"
expect_lines "$(ip4 32)" "    $h4 > 239.4.5.6: igmp v2 report 239.4.5.6"
expect_lines "$(ip4 32)" "    $h4 > 224.0.0.2: igmp leave 239.4.5.6"
grep -q "bad igmp cksum" "$work/out.txt" && fail "a checksum of the kernel's is reported bad"

"$PACSIFT" -r "$work/igmp.pcap" -t -n -vv >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
expect_lines "$(ip4 40)" "    $h4 > 224.0.0.22: igmp v3 report, 1 group record(s) [gaddr 239.1.2.3 to_ex { }]"
expect_in_line "$h4 > 224.0.0.22: igmp v3 report, " "[gaddr 232.1.1.1 allow { $q4 }]"
expect_in_line "$h4 > 224.0.0.22: igmp v3 report, " "[gaddr 232.1.1.1 is_in { $q4 }]"
echo "igmp_live: ok"
