#!/usr/bin/env bash
# OSPFv3 on a live link: two BIRD routers in network namespaces joined by a
# veth pair form an adjacency with HMAC-SHA-256 authentication trailers.
# Router a is an area border router (a stub network in area 1) and both
# export a static route, so Hellos, Database Descriptions, LS-Requests,
# LS-Updates with Router, Network, Link, Intra-Area-Prefix and AS-External
# LSAs, Inter-Area-Prefix LSAs, and LS-Acks pass.  The real binary
# captures on a's side with -w; the saved file is printed at two
# verbosities and the texts are checked.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
bird=$(command -v bird || echo /usr/sbin/bird)
[ -x "$bird" ] || { echo "needs bird (bird2)"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init ps-ospf6-$$
register_cleanup '[ -f "$work/a.pid" ] && kill "$(cat "$work/a.pid")" 2>/dev/null'
register_cleanup '[ -f "$work/b.pid" ] && kill "$(cat "$work/b.pid")" 2>/dev/null'

netns_pair "$ns_a" o6a "$ns_b" o6b
netns_up
ip -n "$ns_a" addr add 2001:db8:12::1/64 dev o6a nodad
ip -n "$ns_b" addr add 2001:db8:12::2/64 dev o6b nodad

# bird_conf <side> <router id> <more areas>
bird_conf() {
    cat >"$work/bird-$1.conf" <<CONF
router id $2;
protocol device { scan time 1; }
protocol direct { ipv6; interface "o6*"; }
protocol static { ipv6; route 2001:db8:99::/48 blackhole; }
protocol ospf v3 o6 {
  ipv6 { import all; export where source = RTS_STATIC; };
  area 0 {
    interface "o6$1" {
      hello 1; dead 4; wait 2;
      authentication cryptographic;
      password "pacsift" { id 7; algorithm hmac sha256; };
    };
  };
  $3
}
CONF
}
bird_conf a 10.0.0.1 'area 0.0.0.1 { stubnet 2001:db8:1::/64; };'
bird_conf b 10.0.0.2 ''

ip netns exec "$ns_a" "$PACSIFT" -i o6a --immediate-mode -w "$work/ospf6.pcap" -U ip6 proto 89 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

for side in a b; do
    ns=$ns_a
    [ $side = b ] && ns=$ns_b
    ip netns exec "$ns" "$bird" -c "$work/bird-$side.conf" -s "$work/$side.ctl" -P "$work/$side.pid" \
        2>"$work/bird-$side.err" || fail "bird $side did not start: $(cat "$work/bird-$side.err")"
done

# The adjacency is full once both routers' Router LSAs describe the
# transit link; that takes a few seconds with these timers.  The transit
# link's Network LSA and its Intra-Area-Prefix LSA follow the adjacency
# and may come after the first look at the capture finds it full.  On a
# loaded machine all of it can take much longer, so the wait is bounded by
# time, not by a number of looks.
deadline=$((SECONDS + 45))
while [ "$SECONDS" -lt "$deadline" ]; do
    "$PACSIFT" -r "$work/ospf6.pcap" -n -v 2>/dev/null >"$work/out.txt"
    grep -q "Transit Network (2), metric 10: .*Neighbor Router-ID 10.0.0.2" "$work/out.txt" &&
        grep -q "LS-Ack" "$work/out.txt" && grep -q "Inter-Area-Prefix" "$work/out.txt" &&
        grep -q "Attached Router 10.0.0" "$work/out.txt" &&
        grep -Eq "Prefix 2001:db8:12::/64, Options \[none\], Metric [0-9]+$" "$work/out.txt" && break
    sleep 0.2
done
kill -INT "$capture_pid"
wait "$capture_pid"
capture_pid=""

"$PACSIFT" -r "$work/ospf6.pcap" -t -n >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
for type in Hello "Database Description" LS-Request LS-Update LS-Ack; do
    grep -Eq "^IP6 fe80::[0-9a-f:]+ > (ff02::5|fe80::[0-9a-f:]+): OSPFv3, $type, router 10\.0\.0\.[12], area 0\.0\.0\.0, length [0-9]+$" \
        "$work/out.txt" || fail "no $type summary"
done
grep -q "\[|ospf3\]\|bad length\|Unknown" "$work/out.txt" && fail "a damaged or unknown packet in the capture"

"$PACSIFT" -r "$work/ospf6.pcap" -t -n -v >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
want() { grep -Eq -- "$1" "$work/out.txt" || fail "no line matching: $1"; }
want $'^\tOptions \\[V6, External, Router, AF, Authentication Trailer\\], Interface-ID [0-9]+, Priority 1$'
want $'^\t  Hello Timer 1s, Dead Timer 4s$'
want $'^\tAuthentication Trailer, HMAC Cryptographic Authentication \\(1\\), length 48: SA-ID 7, Sequence [0-9]+$'
want $'^\t  Router \\(0x2001\\), length 40: Advertising Router 10\\.0\\.0\\.[12], LS-ID 0\\.0\\.0\\.0, seq 0x8000000[0-9a-f], age [0-9]+s, checksum 0x[0-9a-f]{4} \\(correct\\)$'
want $'^\t    Transit Network \\(2\\), metric 10: Interface-ID [0-9]+, Neighbor Interface-ID [0-9]+, Neighbor Router-ID 10\\.0\\.0\\.2$'
want $'^\t    Flags \\[ABR, ASBR\\], Options \\[V6, External, Router, AF\\]$'
want $'^\t  AS-External \\(0x4005\\), length 36: .*\\(correct\\)$'
want $'^\t    Prefix 2001:db8:99::/48, Options \\[none\\]$'
# The transit prefix's metric is the one its originator gives it: BIRD
# gives 0 or the interface cost, depending on which router is designated.
want $'^\t    Prefix 2001:db8:12::/64, Options \\[none\\], Metric [0-9]+$'
want $'^\t  Inter-Area-Prefix \\(0x2003\\), length 36: Advertising Router 10\\.0\\.0\\.1, .*\\(correct\\)$'
want $'^\t    Prefix 2001:db8:1::/64, Options \\[none\\]$'
want $'^\t    Attached Router 10\\.0\\.0\\.[12]$'
want $'^\t    Priority 1, Options \\[V6, External, Router, AF\\], Link-local Address fe80::[0-9a-f:]+, 1 prefix$'
grep -q "incorrect\|\[|ospf3\]\|bad length" "$work/out.txt" && fail "an LSA checksum or length of BIRD's is reported bad"
echo "ospf6_live: ok"
