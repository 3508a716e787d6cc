#!/usr/bin/env bash
# ICMP and ICMPv6 on live links: a client and a server namespace joined
# through a third that routes between them.  The client pings the server
# and an address the router has no route for, over IPv4 and IPv6, and runs
# traceroute to the server, so that echo, time-exceeded, net- and
# port-unreachable messages and IPv6 neighbour discovery cross the client's
# link; a router advertisement with options is sent from the router with a
# raw socket.  The real binary captures on the client's link, at the
# router's end, with -w; the saved file is printed with -v and the texts
# are checked.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
for tool in ip ping traceroute python3; do
    command -v $tool >/dev/null || { echo "needs $tool"; exit 77; }
done
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init psicmp$$
ns_c=$tag-c
ns_r=$tag-r
ns_s=$tag-s

# Checks that the printed text holds the given lines one after another.
# Each line is literal text, except that # stands for a decimal number and
# ~ for an optional "flowlabel 0x..., " (the kernel picks flow labels).
expect_lines() {
    local pattern=$work/pattern.txt
    : >"$pattern"
    for line in "$@"; do
        printf '%s\n' "$line" | sed -e 's/[][\.*^$(){}+?|]/\\&/g' -e 's/#/[0-9]+/g' \
            -e 's/~/(flowlabel 0x[0-9a-f]+, )?/g' >>"$pattern"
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

mac_c=02:00:5e:20:00:01
mac_rc=02:00:5e:20:00:fe
c4=192.0.2.1
rc4=192.0.2.254
rs4=198.51.100.254
s4=198.51.100.2
c6=2001:db8:1::1
rc6=2001:db8:1::fe
rs6=2001:db8:2::fe
s6=2001:db8:2::2
nowhere4=203.0.113.5
nowhere6=2001:db8:3::5

for ns in "$ns_c" "$ns_r" "$ns_s"; do
    netns_add "$ns"
    ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.accept_dad=0 net.ipv6.conf.default.accept_dad=0
    ip -n "$ns" link set lo up
done
ip -n "$ns_c" link add vc type veth peer name rc netns "$ns_r" || exit 77
ip -n "$ns_s" link add vs type veth peer name rs netns "$ns_r" || exit 77
ip -n "$ns_c" link set vc address $mac_c
ip -n "$ns_r" link set rc address $mac_rc
# The router answers every probe: no rate limit on its ICMP errors.
ip netns exec "$ns_r" sysctl -qw net.ipv4.ip_forward=1 net.ipv6.conf.all.forwarding=1 \
    net.ipv4.icmp_ratelimit=0 net.ipv6.icmp.ratelimit=0

ip -n "$ns_c" addr add $c4/24 dev vc
ip -n "$ns_c" addr add $c6/64 dev vc nodad
ip -n "$ns_r" addr add $rc4/24 dev rc
ip -n "$ns_r" addr add $rc6/64 dev rc nodad
ip -n "$ns_r" addr add $rs4/24 dev rs
ip -n "$ns_r" addr add $rs6/64 dev rs nodad
ip -n "$ns_s" addr add $s4/24 dev vs
ip -n "$ns_s" addr add $s6/64 dev vs nodad
ip -n "$ns_r" link set rc up
ip -n "$ns_r" link set rs up
ip -n "$ns_s" link set vs up
ip -n "$ns_s" route add default via $rs4
ip -n "$ns_s" -6 route add default via $rs6

# Captured on the router's side of the client's link, which is up before
# the client's side, so that the client's first router solicitation is
# seen when its link comes up.
ip netns exec "$ns_r" "$PACSIFT" -i rc --immediate-mode -w "$work/icmp.pcap" -U "icmp or icmp6 or udp" \
    2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

ip -n "$ns_c" link set vc up
# The client solicits a router once its link-local address is ready.
for _ in $(seq 50); do
    "$PACSIFT" -r "$work/icmp.pcap" -n 2>/dev/null | grep -q "router solicitation" && break
    sleep 0.1
done
ip -n "$ns_c" route add default via $rc4
ip -n "$ns_c" -6 route add default via $rc6

in_c() { ip netns exec "$ns_c" "$@"; }
in_c ping -c 1 -W 2 $s4 >/dev/null || fail "ping $s4 got no answer"
in_c ping -6 -c 1 -W 2 $s6 >/dev/null || fail "ping -6 $s6 got no answer"
in_c ping -c 1 -W 1 $nowhere4 >/dev/null 2>&1
in_c ping -6 -c 1 -W 1 $nowhere6 >/dev/null 2>&1
in_c traceroute -n -q 1 -w 1 -N 1 -m 2 $s4 >"$work/trace4.txt" 2>&1 || fail "traceroute $s4 failed"
in_c traceroute -6 -n -q 1 -w 1 -N 1 -m 2 $s6 >"$work/trace6.txt" 2>&1 || fail "traceroute -6 $s6 failed"

# A router advertisement with options, sent by the router to all nodes.
ip netns exec "$ns_r" python3 -I - rc <<'PY' || fail "sending the router advertisement failed"
import socket, struct, sys
ifindex = socket.if_nametoindex(sys.argv[1])
def option(kind, data):
    return struct.pack("!BB", kind, (len(data) + 2) // 8) + data
def name(text):
    return b"".join(bytes([len(l)]) + l.encode() for l in text.split(".")) + b"\0"
body = struct.pack("!BBHII", 64, 0x48, 1800, 30000, 1000)
body += option(1, bytes.fromhex("02005e2000fe"))
body += option(5, struct.pack("!HI", 0, 1500))
body += option(3, struct.pack("!BBIII", 64, 0xc0, 86400, 14400, 0) + socket.inet_pton(socket.AF_INET6, "2001:db8:1::"))
body += option(25, struct.pack("!HI", 0, 600) + socket.inet_pton(socket.AF_INET6, "2001:db8:1::53"))
domains = name("example.net")
domains += bytes(-(len(domains) + 8) % 8)
body += option(31, struct.pack("!HI", 0, 600) + domains)
body += option(24, struct.pack("!BBI", 48, 0x08, 1800) + socket.inet_pton(socket.AF_INET6, "2001:db8:2::")[:8])
s = socket.socket(socket.AF_INET6, socket.SOCK_RAW, socket.IPPROTO_ICMPV6)
s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_MULTICAST_HOPS, 255)
s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_MULTICAST_IF, ifindex)
s.sendto(struct.pack("!BBH", 134, 0, 0) + body, ("ff02::1", 0, 0, ifindex))
PY

sleep 0.5
kill -INT "$capture_pid"
wait "$capture_pid"
capture_pid=""

"$PACSIFT" -r "$work/icmp.pcap" -t -n -v >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"

v4icmp() { echo "IP (tos $1, ttl $2, id #, offset 0, flags [$3], proto ICMP (1), length $4)"; }
quoted_udp() { echo "	IP (tos 0x0, ttl 1, id #, offset 0, flags [none], proto UDP (17), length 60)"; }
v6() { echo "IP6 (~hlim $1, next-header ICMPv6 (58) payload length: $2) $3 > $4: [icmp6 sum ok] ICMP6, $5"; }

# IPv4: echo to the server, an address the router has no route for, and
# traceroute's probes with TTL 1 and 2.
expect_lines "$(v4icmp 0x0 64 DF 84)" "    $c4 > $s4: ICMP echo request, id #, seq 1, length 64"
expect_lines "$(v4icmp 0x0 63 none 84)" "    $s4 > $c4: ICMP echo reply, id #, seq 1, length 64"
expect_lines "$(v4icmp 0xc0 64 none 112)" \
    "    $rc4 > $c4: ICMP net $nowhere4 unreachable, length 92" \
    "	IP (tos 0x0, ttl 64, id #, offset 0, flags [DF], proto ICMP (1), length 84)" \
    "    $c4 > $nowhere4: ICMP echo request, id #, seq 1, length 64"
expect_lines "$(v4icmp 0xc0 64 none 88)" \
    "    $rc4 > $c4: ICMP time exceeded in-transit, length 68" \
    "$(quoted_udp)" \
    "    $c4.# > $s4.33434: UDP, length 32"
expect_lines "$(v4icmp 0xc0 63 none 88)" \
    "    $s4 > $c4: ICMP $s4 udp port 33435 unreachable, length 68" \
    "$(quoted_udp)" \
    "    $c4.# > $s4.33435: UDP, length 32"

# IPv6: the router solicitation of the client's new link, address
# resolution of the router, echo, no route, traceroute, and the router
# advertisement with its options.
expect_lines "$(v6 255 16 fe80::5eff:fe20:1 ff02::2 "router solicitation, length 16")" \
    "	  source link-address option (1), length 8 (1): $mac_c"
expect_lines "$(v6 255 32 $c6 ff02::1:ff00:fe "neighbor solicitation, length 32, who has $rc6")" \
    "	  source link-address option (1), length 8 (1): $mac_c"
expect_lines "$(v6 255 32 $rc6 $c6 "neighbor advertisement, length 32, tgt is $rc6, Flags [router, solicited, override]")" \
    "	  destination link-address option (2), length 8 (1): $mac_rc"
expect_lines "$(v6 64 64 $c6 $s6 "echo request, seq 1")"
expect_lines "$(v6 63 64 $s6 $c6 "echo reply, seq 1")"
expect_lines "$(v6 64 112 $rc6 $c6 "destination unreachable, unreachable route $nowhere6")"
expect_lines "$(v6 64 88 $rc6 $c6 "time exceeded in-transit for $s6")"
expect_lines "$(v6 63 88 $s6 $c6 "destination unreachable, unreachable port, $s6 udp port 33435")"
expect_lines "$(v6 255 128 fe80::5eff:fe20:fe ff02::1 "router advertisement, length 128")" \
    "	hop limit 64, Flags [other stateful], pref high, router lifetime 1800s, reachable time 30000s, retrans time 1000s" \
    "	  source link-address option (1), length 8 (1): $mac_rc" \
    "	  mtu option (5), length 8 (1):  1500" \
    "	  prefix info option (3), length 32 (4): 2001:db8:1::/64, Flags [onlink, auto], valid time 86400s, pref. time 14400s" \
    "	  rdnss option (25), length 24 (3):  lifetime 600s, addr: 2001:db8:1::53" \
    "	  dnssl option (31), length 24 (3):  lifetime 600s, domain(s): example.net." \
    "	  route info option (24), length 16 (2):  2001:db8:2::/48, pref=high, lifetime=1800s"

# Without -v: one line each, lengths at the end, no quoted datagram.
"$PACSIFT" -r "$work/icmp.pcap" -t -n >"$work/out.txt" 2>/dev/null || fail "reading the capture failed"
expect_lines "IP $rc4 > $c4: ICMP net $nowhere4 unreachable, length 92" \
    "IP6 $c6 > $nowhere6: ICMP6, echo request, seq 1, length 64"
expect_lines "IP $rc4 > $c4: ICMP time exceeded in-transit, length 68" "IP $c4.# > $s4.33435: UDP, length 32"
expect_lines "IP6 $c6 > ff02::1:ff00:fe: ICMP6, neighbor solicitation, who has $rc6, length 32"
expect_lines "IP6 $s6 > $c6: ICMP6, destination unreachable, unreachable port, $s6 udp port 33435, length 88"
expect_lines "IP6 fe80::5eff:fe20:fe > ff02::1: ICMP6, router advertisement, length 128"
echo "icmp_live: ok"
