#!/usr/bin/env bash
# IPv4 and IPv6 on a live link: two network namespaces joined by a veth
# pair.  Pings across it (plain, large enough to be fragmented, with the
# record-route option, and over IPv6) are captured by the real binary with
# -w, then the saved file is printed with -v: the header fields, fragment
# offsets and identifications, options and fragment headers must show.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null && command -v ping >/dev/null || { echo "needs ip and ping"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init psip$$

a4=192.0.2.1
b4=192.0.2.2
a6=2001:db8::1
b6=2001:db8::2

netns_pair
netns_addr $a4 $b4 $a6 $b6
netns_up mtu 1500

filter='icmp or icmp6 or ip6[6] == 44 or (ip[6:2] & 0x1fff) != 0'
ip netns exec "$ns_a" "$PACSIFT" -i va --immediate-mode -w "$work/ip.pcap" "$filter" 2>"$work/capture.err" &
capture_pid=$!

wait_for_banner || fail "no listening banner"

in_a() { ip netns exec "$ns_a" "$@" >/dev/null 2>&1; }
in_a ping -c 1 -W 2 -M do $b4 || fail "ping got no answer"
in_a ping -c 1 -W 2 -M dont -s 3000 $b4 || fail "large ping got no answer"
record_route=0
in_a ping -c 1 -W 2 -R $b4 && record_route=1
in_a ping -6 -c 1 -W 2 $b6 || fail "IPv6 ping got no answer"
in_a ping -6 -c 1 -W 2 -s 3000 $b6 || fail "large IPv6 ping got no answer"

sleep 1
kill -INT "$capture_pid"
wait "$capture_pid" || fail "the capture exited with status $?"
capture_pid=""

"$PACSIFT" -r "$work/ip.pcap" -t -n -v >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
out=$work/out.txt

# Line number of the first line matching an extended regular expression.
line_of() { grep -n -E -m1 -- "$1" "$out" | cut -d: -f1; }
# The line after line $1.
next_line() { sed -n "$(($1 + 1))p" "$out"; }

# A plain echo request: DF set, 84 bytes, then the address pair.
n=$(line_of '^IP \(tos 0x0, ttl 64, id [0-9]+, offset 0, flags \[DF\], proto ICMP \(1\), length 84\)$')
[ -n "$n" ] || fail "DF echo request header"
[[ "$(next_line "$n")" == "    $a4 > $b4: "* ]] || fail "DF echo request addresses"

# The 3008-byte echo request in three fragments of one identification.
first=$(line_of '^IP \(tos 0x0, ttl 64, id [0-9]+, offset 0, flags \[\+\], proto ICMP \(1\), length 1500\)$')
[ -n "$first" ] || fail "first fragment header"
id=$(sed -n "${first}p" "$out" | sed -E 's/.*, id ([0-9]+),.*/\1/')
[[ "$(next_line "$first")" == "    $a4 > $b4: "* ]] || fail "first fragment addresses"
second=$(line_of "^IP \(tos 0x0, ttl 64, id $id, offset 1480, flags \[\+\], proto ICMP \(1\), length 1500\)$")
[ -n "$second" ] || fail "second fragment header (id $id)"
[ "$(next_line "$second")" = "    $a4 > $b4: ip-proto-1" ] || fail "second fragment addresses and protocol"
third=$(line_of "^IP \(tos 0x0, ttl 64, id $id, offset 2960, flags \[none\], proto ICMP \(1\), length 68\)$")
[ -n "$third" ] || fail "last fragment header (id $id)"
[ "$(next_line "$third")" = "    $a4 > $b4: ip-proto-1" ] || fail "last fragment addresses and protocol"

# Record route: 39 bytes with nine slots, the first filled by the sender.
if [ "$record_route" = 1 ]; then
    grep -q -E '^IP \(tos 0x0, ttl 64, id [0-9]+, offset 0, flags \[DF\], proto ICMP \(1\), length 124, options \(NOP,RR 192\.0\.2\.1, (0\.0\.0\.0 ){7}0\.0\.0\.0\)\)$' "$out" ||
        fail "record-route option of the request"
    grep -q -E "options \((NOP,)?RR 192\.0\.2\.1, 192\.0\.2\.2, " "$out" || fail "record-route option of the reply"
else
    echo "note: ping -R not answered here; record-route checks skipped"
fi

# IPv6 echo request.
grep -q -E "^IP6 \((flowlabel 0x[0-9a-f]{5}, )?hlim 64, next-header ICMPv6 \(58\) payload length: 64\) $a6 > $b6: " "$out" ||
    fail "IPv6 echo request"

# The 3008-byte IPv6 echo request: fragment headers with one identification.
frag_re="^IP6 \((flowlabel 0x[0-9a-f]{5}, )?hlim 64, next-header Fragment \(44\) payload length"
n=$(line_of "$frag_re: 1456\) $a6 > $b6: frag \(0x[0-9a-f]{8}:0\|1448\) ")
[ -n "$n" ] || fail "first IPv6 fragment"
fid=$(sed -n "${n}p" "$out" | sed -E 's/.*frag \((0x[0-9a-f]{8}):.*/\1/')
grep -q -E "$frag_re: 1456\) $a6 > $b6: frag \($fid:1448\|1448\)$" "$out" || fail "second IPv6 fragment ($fid)"
grep -q -E "$frag_re: 120\) $a6 > $b6: frag \($fid:2896\|112\)$" "$out" || fail "last IPv6 fragment ($fid)"

# Terse forms: later fragments carry no protocol header; with -qq nothing
# follows "IP ".
"$PACSIFT" -r "$work/ip.pcap" -t -n >"$out" 2>/dev/null || fail "reading the capture failed"
[ "$(grep -c -x "IP $a4 > $b4: ip-proto-1" "$out")" -eq 2 ] || fail "later fragments without -v"
grep -q -x "IP6 $a6 > $b6: frag (1448|1448)" "$out" || fail "later IPv6 fragment without -v"
"$PACSIFT" -r "$work/ip.pcap" -t -n -qq >"$out" 2>/dev/null || fail "reading the capture failed"
[ "$(grep -c -x "IP " "$out")" -eq 4 ] || fail "later fragments with -qq"

echo "ip_live: ok"
