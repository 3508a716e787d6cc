#!/usr/bin/env bash
# LLDP from a real agent: lldpd in one network namespace, configured as an
# LLDP-MED network connectivity device with a location in all three
# formats, a voice policy and power, advertises on its end of a veth pair;
# the real binary captures on the other end and prints the saved frames
# plain and with -v.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
command -v lldpd >/dev/null || { echo "needs lldpd"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init ps-lldp$$
mac=02:00:5e:30:00:01
# lldpd drops privileges; its control socket lives in the scratch directory.
chmod 755 "$work"

netns_pair "$ns_a" lldpa "$ns_b" lldpb
ip -n "$ns_a" link set lldpa address $mac
ip -n "$ns_a" addr add 192.0.2.1/24 dev lldpa
netns_up

cat >"$work/lldpd.conf" <<'CONF'
configure system hostname sw1.example
configure system description "Test switch"
configure lldp tx-interval 1
configure med location coordinate latitude 48.85N longitude 2.35E altitude 35 m datum WGS84
configure med location address country FR language fr city Paris street "Rue de Rivoli" number 1
configure med location elin 0123456789
configure med policy application voice vlan 100 priority voice dscp 46
configure med power pd source pse priority high value 5000
CONF

ip netns exec "$ns_b" "$PACSIFT" -i lldpb -c 3 -w "$work/lldp.pcap" ether proto 0x88cc 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

# No inventory TLVs (they carry this machine's kernel and hardware).
ip netns exec "$ns_a" lldpd -d -i -M 4 -u "$work/lldpd.socket" -O "$work/lldpd.conf" -m 192.0.2.1 \
    -I lldpa >"$work/lldpd.log" 2>&1 &
lldpd_pid=$!
register_cleanup 'kill $lldpd_pid 2>/dev/null; wait $lldpd_pid 2>/dev/null'
fail_also "lldpd log" "$work/lldpd.log"

wait_for_exit "$capture_pid" 100 || fail "no 3 LLDP frames within 10 seconds"
wait "$capture_pid" || fail "the capture exited with status $?"
capture_pid=""

"$PACSIFT" -r "$work/lldp.pcap" -t -n >"$work/out.txt" 2>/dev/null || fail "reading the capture failed"
[ "$(wc -l <"$work/out.txt")" -eq 3 ] || fail "expected 3 lines"
case "$(sed -n 3p "$work/out.txt")" in
"LLDP, chassis $mac, port $mac, ttl 4s, length "*) ;;
*) fail "plain line" ;;
esac

# The last frame, sent once the configuration was applied.
"$PACSIFT" -r "$work/lldp.pcap" -t -n -v >"$work/all.txt" 2>/dev/null || fail "reading with -v failed"
awk '/^LLDP/ { n++ } n == 3' "$work/all.txt" >"$work/out.txt"
while IFS= read -r line; do
    grep -qxF -- "$line" "$work/out.txt" || fail "missing: $line"
done <<LINES
	Chassis ID (1), length 7: subtype MAC address (4), $mac
	Port ID (2), length 7: subtype MAC address (3), $mac
	Time to Live (3), length 2: TTL 4s
	System Name (5), length 11: sw1.example
	System Description (6), length 11: Test switch
	Management Address (8), length 12: IPv4 (1) 192.0.2.1
	Port Description (4), length 5: lldpa
	  format ECS ELIN (3): 0123456789
	    latitude 48.850000 N (resolution 16), longitude 2.350000 E (resolution 16)
	    altitude 35.00, type meters (1), resolution 22, datum WGS84 (1)
	    what client (2), country FR
	    city (3), length 5: Paris
	    street (6), length 13: Rue de Rivoli
	  application voice (1), flags [none], VLAN 100, priority 5, DSCP 46
	  power type PD (1), source PSE (1), priority high (2), value 5.0 W
	  device type network connectivity (4)
	End (0), length 0
LINES
echo "lldp_live: ok"
