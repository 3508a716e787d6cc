#!/usr/bin/env bash
# IS-IS on live links: two FRR isisd routers in network namespaces joined
# by two veth pairs, a broadcast circuit (LAN hellos, HMAC-MD5 signed with
# one key) and a point-to-point one (three-way adjacency state), level 1
# and 2, wide metrics, IPv6 multi-topology, traffic engineering and the
# router capability, and LSPs signed with the area key.  The kernel carries
# the PDUs over LLC.  The real binary captures each circuit on one side
# with -w; the saved files are printed at two verbosities, with and without the keys, and
# the texts are checked.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
frr=/usr/lib/frr
[ -x $frr/isisd ] && [ -x $frr/zebra ] || { echo "needs frr (isisd, zebra)"; exit 77; }
id frr >/dev/null 2>&1 || { echo "needs the frr user"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init ps-isis-$$
for side in a b; do
    for d in isisd zebra; do
        register_cleanup "[ -f \"\$work/$side/$d.pid\" ] && kill \"\$(cat \"\$work/$side/$d.pid\")\" 2>/dev/null"
    done
done

netns_pair "$ns_a" isl-a "$ns_b" isl-b
netns_up
ip -n "$ns_a" link add isp-a type veth peer name isp-b netns "$ns_b"
ip -n "$ns_a" link set isp-a up
ip -n "$ns_b" link set isp-b up
ip -n "$ns_a" addr add 192.0.2.1/24 dev isl-a
ip -n "$ns_b" addr add 192.0.2.2/24 dev isl-b
ip -n "$ns_a" addr add 198.51.100.1/30 dev isp-a
ip -n "$ns_b" addr add 198.51.100.2/30 dev isp-b
ip -n "$ns_a" addr add 2001:db8:12::1/64 dev isl-a nodad
ip -n "$ns_b" addr add 2001:db8:12::2/64 dev isl-b nodad
ip -n "$ns_a" addr add 10.255.0.1/32 dev lo
ip -n "$ns_b" addr add 10.255.0.2/32 dev lo
chmod 755 "$work"

# frr_conf <side> <system id digit>
frr_conf() {
    mkdir -p "$work/$1"
    cat >"$work/$1/isisd.conf" <<CONF
hostname r$1
interface isl-$1
 ip router isis 1
 ipv6 router isis 1
 isis hello-interval 1
 isis password md5 hellokey
interface isp-$1
 ip router isis 1
 isis network point-to-point
 isis hello-interval 1
interface lo
 ip router isis 1
 isis passive
router isis 1
 net 49.0001.0000.0000.000$2.00
 metric-style wide
 lsp-gen-interval 1
 area-password md5 areakey
 topology ipv6-unicast
 mpls-te on
 mpls-te router-address 10.255.0.$2
 router-info area
CONF
    echo "hostname z$1" >"$work/$1/zebra.conf"
    chown -R frr:frr "$work/$1"
}
frr_conf a 1
frr_conf b 2

# One capture a circuit; the two files are printed one after the other.
ip netns exec "$ns_a" "$PACSIFT" -i isp-a --immediate-mode -w "$work/p2p.pcap" -U 2>"$work/p2p.err" &
p2p_pid=$!
register_cleanup '[ -n "$p2p_pid" ] && kill "$p2p_pid" 2>/dev/null'
wait_for_banner "$work/p2p.err" "$p2p_pid" || fail "no listening banner"
ip netns exec "$ns_a" "$PACSIFT" -i isl-a --immediate-mode -w "$work/lan.pcap" -U 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"
show() { "$PACSIFT" -r "$work/lan.pcap" "$@" && "$PACSIFT" -r "$work/p2p.pcap" "$@"; }

for side in a b; do
    ns=$ns_a
    [ $side = b ] && ns=$ns_b
    d=$work/$side
    for daemon in zebra isisd; do
        ip netns exec "$ns" $frr/$daemon -d -f "$d/$daemon.conf" -i "$d/$daemon.pid" -z "$d/zserv.api" \
            --vty_socket "$d" -u frr -g frr >"$d/$daemon.out" 2>&1 || fail "$daemon $side did not start"
    done
done

# Both LSPs of level 1 with their extended IS reachability, and a
# pseudonode LSP, mean the adjacencies are up on both circuits.
for _ in $(seq 100); do
    show -n -v 2>/dev/null >"$work/out.txt"
    grep -Eq "L1 LSP, lsp-id 0000\.0000\.000[12]\.0[1-9]-00" "$work/out.txt" &&
        grep -q "IS Neighbor 0000.0000.0002.00, Metric 10" "$work/out.txt" &&
        grep -q "State Up (0)" "$work/out.txt" && grep -q "PSNP" "$work/out.txt" && break
    sleep 0.1
done
kill -INT "$capture_pid" "$p2p_pid"
wait "$capture_pid" "$p2p_pid"
capture_pid=""
p2p_pid=""

show -t -n >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
want() { grep -Eq -- "$1" "$work/out.txt" || fail "no line matching: $1"; }
sys='0000\.0000\.000[12]'
want "IS-IS, L[12] LAN IIH, source-id $sys, lan-id $sys\.0[0-9], length 1497$"
want "IS-IS, p2p IIH, source-id $sys, length 1497$"
want "IS-IS, L[12] LSP, lsp-id $sys\.00-00, seq 0x0000000[0-9a-f], lifetime [0-9]+s, length [0-9]+$"
want "IS-IS, L[12] CSNP, source-id $sys\.00, length [0-9]+$"
want "IS-IS, L[12] PSNP, source-id $sys\.0[0-9], length [0-9]+$"
grep -q "\[|isis\]\|bad length\|Unknown" "$work/out.txt" && fail "a damaged or unknown PDU in the capture"

show -t -n -v -M hellokey >"$work/out.txt" 2>"$work/read.err" || fail "reading failed"
want $'^\tCircuit type L1L2 \\(3\\), holding time 10s, priority 64$'
want $'^\t  Authentication \\(10\\), length 17: HMAC-MD5 \\(54\\) [0-9a-f]{32} \\(valid\\)$'
want $'^\t  Protocols Supported \\(129\\), length 2: IPv4 \\(0xcc\\), IPv6 \\(0x8e\\)$'
want $'^\t    Area address \\(length 3\\): 49\\.0001$'
want $'^\t    Topology IPv6 unicast \\(2\\)$'
want $'^\t  Point-to-Point Adjacency State \\(240\\), length 15: State Up \\(0\\), Extended Local Circuit-ID 0x[0-9a-f]{8}, Neighbor System-ID '"$sys"
want $'^\tchecksum 0x[0-9a-f]{4} \\(correct\\), IS type L1L2 \\(3\\), Flags \\[ATT default\\]$'
want $'^\t  Hostname \\(137\\), length 2: r[ab]$'
want $'^\t  Router Capability \\(242\\), length 5: Router-ID 10\\.255\\.0\\.[12], Flags \\[none\\]$'
want $'^\t  Traffic Engineering Router ID \\(134\\), length 4: 10\\.255\\.0\\.[12]$'
want $'^\t    IS Neighbor '"$sys"$'\\.0[0-9], Metric 10, sub-TLVs length 6$'
want $'^\t      IPv4 Neighbor Address \\(8\\), length 4: 198\\.51\\.100\\.[12]$'
want $'^\t    IPv4 prefix 192\\.0\\.2\\.0/24, Metric 10, Up$'
want $'^\t  MT IPv6 Reachability \\(237\\), length [0-9]+: Topology IPv6 unicast \\(2\\)$'
want $'^\t    IPv6 prefix 2001:db8:12::/64, Metric 10, Up, Internal$'
want $'^\t    LSP-ID '"$sys"$'\\.00-00, seq 0x0000000[0-9a-f], lifetime [0-9]+s, checksum 0x[0-9a-f]{4}$'
grep -q "incorrect" "$work/out.txt" && fail "a checksum of isisd's is reported bad"
# The hello key checks the hellos; the LSPs need the area key.
show -t -n -v -M areakey 2>/dev/null | awk '/^IS-IS/ { lsp = /LSP, lsp-id/ } lsp && /HMAC-MD5/' >"$work/out.txt"
want $'\\(valid\\)$'
grep -q "invalid" "$work/out.txt" && fail "an LSP digest is reported invalid with the area key"
show -t -n -v 2>/dev/null | grep "HMAC-MD5" >"$work/out.txt"
grep -vq "(unchecked)$" "$work/out.txt" && fail "a digest checked without -M"
echo "isis_live: ok"
