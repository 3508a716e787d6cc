#!/usr/bin/env bash
# IKEv2 on a live link: strongSwan's charon in two network namespaces
# joined by a veth pair runs IKE_SA_INIT and IKE_AUTH with pre-shared keys
# (AES-CBC-128, HMAC-SHA2-256-128, PRF-HMAC-SHA2-256, MODP-2048).  The
# kernel here may lack xfrm, so the CHILD_SA need not be installed; the IKE
# exchanges happen in user space all the same.  charon logs the IKE SPIs and
# the SK_ei and SK_er keys at "ike 4"; they make the ikev2 lines of -E, and
# the encrypted payloads of IKE_AUTH are printed in the clear.  Each charon
# runs in a private mount namespace with its own /run and configuration.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
command -v unshare >/dev/null || { echo "needs unshare"; exit 77; }
[ -x /usr/lib/ipsec/charon ] && command -v ipsec >/dev/null || { echo "needs strongswan (charon, starter)"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init ps-ike-$$
for side in a b; do
    register_cleanup "[ -f \"\$work/$side.pid\" ] && kill \"\$(cat \"\$work/$side.pid\")\" 2>/dev/null; sleep 0.3"
done

netns_pair "$ns_a" ike-a "$ns_b" ike-b
netns_up
netns_addr 192.0.2.1 192.0.2.2
for side in a b; do
    if [ $side = a ]; then
        me=192.0.2.1 peer=192.0.2.2 auto=start mine=10.1.0.0/16 theirs=10.2.0.0/16
    else
        me=192.0.2.2 peer=192.0.2.1 auto=add mine=10.2.0.0/16 theirs=10.1.0.0/16
    fi
    cat >"$work/ipsec.conf.$side" <<CONF
config setup
    charondebug="ike 4, net 1, cfg 1, knl 0"
conn t
    left=$me
    right=$peer
    leftid=$me
    rightid=$peer
    authby=secret
    keyexchange=ikev2
    ike=aes128-sha256-modp2048!
    esp=aes128-sha256!
    leftsubnet=$mine
    rightsubnet=$theirs
    auto=$auto
CONF
    echo "$me $peer : PSK \"ike-live-test\"" >"$work/ipsec.secrets.$side"
    chmod 600 "$work/ipsec.secrets.$side"
done

ip netns exec "$ns_a" "$PACSIFT" -i ike-a --immediate-mode -w "$work/ike.pcap" -U udp 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

for side in b a; do
    ns=$ns_a
    [ $side = b ] && ns=$ns_b
    ip netns exec "$ns" unshare -m sh -c "mount -t tmpfs none /run &&
        mount --bind '$work/ipsec.conf.$side' /etc/ipsec.conf &&
        mount --bind '$work/ipsec.secrets.$side' /etc/ipsec.secrets &&
        exec ipsec start --nofork" >"$work/charon.$side.log" 2>&1 &
    echo $! >"$work/$side.pid"
    fail_also "charon $side" "$work/charon.$side.log"
    sleep 0.5
done

# The initiator's log has the SPIs once the SA is up and its keys before.
for _ in $(seq 100); do
    grep -q "IKE_SA t\[1\] established" "$work/charon.a.log" && break
    sleep 0.1
done
grep -q "IKE_SA t\[1\] established" "$work/charon.a.log" || fail "no IKE SA"
sleep 0.3
kill -INT "$capture_pid"
wait "$capture_pid"
capture_pid=""

key() { # the 16 key bytes logged under "Sk_e<role> secret"
    grep -A1 "Sk_e$1 secret" "$work/charon.a.log" | tail -1 | sed 's/.*: //' | cut -c1-47 | tr -d ' ' | tr 'A-F' 'a-f'
}
ei=$(key i)
er=$(key r)
[ ${#ei} -eq 32 ] && [ ${#er} -eq 32 ] || fail "no SK_e keys in the log"

"$PACSIFT" -r "$work/ike.pcap" -t -n udp port 500 >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
spis=$(sed -n 's/.*IKE_SA_INIT response \[R\], spi \([0-9a-f]\{16\}\)\/\([0-9a-f]\{16\}\),.*/0x\1 0x\2/p' "$work/out.txt" | head -1)
[ -n "$spis" ] || fail "no IKE_SA_INIT response"
secrets="ikev2 I $spis sha256:0x00 aes128:0x$ei,ikev2 R $spis sha256:0x00 aes128:0x$er"

want() { grep -Eq -- "$1" "$work/out.txt" || fail "no line matching: $1"; }
want '^IP 192\.0\.2\.1\.500 > 192\.0\.2\.2\.500: isakmp 2\.0 IKE_SA_INIT request \[I\], spi [0-9a-f]{16}/0{16}, msgid 0, payloads \[SA, KE, Nonce, N\(NAT_DETECTION_SOURCE_IP\), N\(NAT_DETECTION_DESTINATION_IP\).*\], length [0-9]+$'

"$PACSIFT" -r "$work/ike.pcap" -t -n -v -E "$secrets" >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
want $'^\t    Proposal #1, length 44: protocol IKE \\(1\\), 4 transforms$'
want $'^\t      Encryption Algorithm \\(1\\), length 12: ENCR_AES_CBC \\(12\\), key length 128$'
want $'^\t      Integrity Algorithm \\(3\\), length 8: AUTH_HMAC_SHA2_256_128 \\(12\\)$'
want $'^\t  Key Exchange \\(34\\), length 264: group 2048-bit MODP \\(14\\), 256 bytes$'
# IKE_AUTH, both directions, in the clear.
want $'^\t  Encrypted and Authenticated \\(46\\), length [0-9]+: first payload IDi \\(35\\), decrypted$'
want $'^\t    Identification - Initiator \\(35\\), length 12: ID_IPV4_ADDR \\(1\\): 192\\.0\\.2\\.1$'
want $'^\t    Authentication \\(39\\), length 40: Shared Key Message Integrity Code \\(2\\), 32 bytes$'
want $'^\t      Proposal #1, length 40: protocol ESP \\(3\\), 3 transforms, spi 0x[0-9a-f]{8}$'
want $'^\t      TS_IPV4_ADDR_RANGE \\(7\\), length 16: any protocol, any port, 10\\.1\\.0\\.0 - 10\\.1\\.255\\.255$'
want $'^\t  Encrypted and Authenticated \\(46\\), length [0-9]+: first payload IDr \\(36\\), decrypted$'
want $'^\t    Identification - Responder \\(36\\), length 12: ID_IPV4_ADDR \\(1\\): 192\\.0\\.2\\.2$'
grep -q "bad length\|\[|isakmp\]\|Unknown\|bytes encrypted" "$work/out.txt" && fail "a damaged or undecrypted IKE message"
echo "ike_live: ok"
