#!/usr/bin/env bash
# 802.1X on a wired link: hostapd with its wired driver and internal EAP
# server authenticates wpa_supplicant by EAP-MD5 across a veth pair; the
# real binary captures the exchange on the authenticator's side and prints
# it plain and with -v.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
command -v hostapd >/dev/null || { echo "needs hostapd"; exit 77; }
command -v wpa_supplicant >/dev/null || { echo "needs wpa_supplicant"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init ps-eapol$$
netns_pair "$ns_a" eapola "$ns_b" eapolb
netns_up

cat >"$work/hostapd.conf" <<CONF
interface=eapola
driver=wired
ieee8021x=1
eap_server=1
eap_user_file=$work/users
use_pae_group_addr=1
eap_reauth_period=0
CONF
echo '"alice" MD5 "secret"' >"$work/users"
cat >"$work/supplicant.conf" <<'CONF'
ap_scan=0
network={
  key_mgmt=IEEE8021X
  eap=MD5
  identity="alice"
  password="secret"
  eapol_flags=0
}
CONF

ip netns exec "$ns_a" "$PACSIFT" -i eapola -c 6 -w "$work/eapol.pcap" ether proto 0x888e 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

ip netns exec "$ns_a" hostapd "$work/hostapd.conf" >"$work/hostapd.log" 2>&1 &
hostapd_pid=$!
register_cleanup 'kill $hostapd_pid 2>/dev/null; wait $hostapd_pid 2>/dev/null'
fail_also "hostapd log" "$work/hostapd.log"
sleep 0.5
ip netns exec "$ns_b" wpa_supplicant -D wired -i eapolb -c "$work/supplicant.conf" >"$work/supplicant.log" 2>&1 &
supplicant_pid=$!
register_cleanup 'kill $supplicant_pid 2>/dev/null; wait $supplicant_pid 2>/dev/null'
fail_also "wpa_supplicant log" "$work/supplicant.log"

wait_for_exit "$capture_pid" 100 || fail "no 6 EAPOL frames within 10 seconds"
wait "$capture_pid" || fail "the capture exited with status $?"
capture_pid=""

# Start, identity request and response, MD5 challenge and response,
# success; the identifiers are the authenticator's choice.
"$PACSIFT" -r "$work/eapol.pcap" -t -n >"$work/out.txt" 2>/dev/null || fail "reading the capture failed"
sed -E 's/id [0-9]+/id N/' "$work/out.txt" >"$work/plain.txt"
expected='EAPOLv1, Start, length 0
EAPOLv2, EAP Request, id N, Identity, length 5
EAPOLv1, EAP Response, id N, Identity "alice", length 10
EAPOLv2, EAP Request, id N, MD5-Challenge, length 22
EAPOLv1, EAP Response, id N, MD5-Challenge, length 22
EAPOLv2, EAP Success, id N, length 4'
[ "$(cat "$work/plain.txt")" = "$expected" ] || fail "plain lines"

"$PACSIFT" -r "$work/eapol.pcap" -t -n -v >"$work/out.txt" 2>/dev/null || fail "reading with -v failed"
grep -qx '	  type Identity (1): alice' "$work/out.txt" || fail "identity line"
[ "$(grep -cE '^	  value size 16: 0x[0-9a-f]{32}$' "$work/out.txt")" -eq 2 ] || fail "MD5 value lines"
echo "eapol_live: ok"
