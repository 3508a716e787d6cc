#!/usr/bin/env bash
# Kerberos 5 between MIT's KDC and kinit in two network namespaces: a
# realm made here, kinit for a principal the KDC has (it answers with an
# AS-REP, or asks for pre-authentication first) and for one it has not
# (KRB-ERROR C_PRINCIPAL_UNKNOWN), over UDP and over TCP.  The real binary
# captures on the client's link with -w; the saved file is printed with -n
# and -n -v and the message types, principals, realm, encryption types and
# error codes are looked for; verbosity 0 keeps its short form.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
kdc=$(command -v krb5kdc || echo /usr/sbin/krb5kdc)
kdb=$(command -v kdb5_util || echo /usr/sbin/kdb5_util)
[ -x "$kdc" ] && [ -x "$kdb" ] && command -v kinit >/dev/null || { echo "needs krb5-kdc and krb5-user"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init ps-krb$$
server_pid=""
register_cleanup '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null'

c4=192.0.2.1
s4=192.0.2.2
netns_pair "$ns_a" vkrbc "$ns_b" vkrbs
netns_addr $c4 $s4
netns_up

realm=EXAMPLE.TEST
cat >"$work/krb5.conf" <<CONF
[libdefaults]
    default_realm = $realm
    dns_lookup_kdc = false
    dns_lookup_realm = false
    rdns = false
    udp_preference_limit = ${KRB_UDP_LIMIT:-1465}
[realms]
    $realm = {
        kdc = $s4
    }
CONF
cat >"$work/kdc.conf" <<CONF
[kdcdefaults]
    kdc_listen = $s4
    kdc_tcp_listen = $s4
[realms]
    $realm = {
        database_name = $work/principal
        key_stash_file = $work/stash
        acl_file = $work/kadm5.acl
        max_life = 10h
    }
[logging]
    kdc = FILE:$work/kdc.log
CONF
export KRB5_CONFIG=$work/krb5.conf KRB5_KDC_PROFILE=$work/kdc.conf KRB5CCNAME=FILE:$work/ccache
"$kdb" -r $realm create -s -P master-password-for-tests >/dev/null 2>&1 || fail "no realm"

ip netns exec "$ns_a" "$PACSIFT" -i vkrbc --immediate-mode -w "$work/krb.pcap" -U "port 88" \
    2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

ip netns exec "$ns_b" "$kdc" -n -r $realm 2>"$work/server.err" &
server_pid=$!
fail_also server "$work/server.err"
fail_also kdc "$work/kdc.log"
for _ in $(seq 50); do
    ip netns exec "$ns_b" ss -lun 2>/dev/null | grep -q "$s4:88 " && break
    sleep 0.1
done
# No password comes on the input: kinit stops after the KDC's answer.
ip netns exec "$ns_a" timeout 10 kinit kadmin/admin </dev/null >/dev/null 2>&1
ip netns exec "$ns_a" timeout 10 kinit nobody </dev/null >/dev/null 2>&1
# Over TCP: every message is larger than the UDP limit.
sed -i 's/udp_preference_limit = .*/udp_preference_limit = 1/' "$work/krb5.conf"
ip netns exec "$ns_a" timeout 10 kinit nobody </dev/null >/dev/null 2>&1
kill "$server_pid" 2>/dev/null
server_pid=""

sleep 0.3
kill -INT "$capture_pid"
wait "$capture_pid"
capture_pid=""
[ -n "${KRB_LIVE_KEEP:-}" ] && cp "$work/krb.pcap" "$KRB_LIVE_KEEP"

# expect <extended regular expression>: some printed line matches it.
expect() {
    grep -Eq -- "$1" "$work/out.txt" || fail "no line matching: $1"
}

"$PACSIFT" -r "$work/krb.pcap" -t -n >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
n='[0-9]+'
expect "^IP $c4\.$n > $s4\.88:  v5$"
expect "^IP $s4\.88 > $c4\.$n:  v5$"
expect "^IP $s4\.88 > $c4\.$n: $"
expect "^IP $c4\.$n > $s4\.88: Flags \[P\.\], .*, length $n$"

"$PACSIFT" -r "$work/krb.pcap" -t -n -v >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
principal="server krbtgt/$realm@$realm"
expect "^    $c4\.$n > $s4\.88:  v5 AS-REQ, client kadmin/admin@$realm, $principal$"
expect "^    $s4\.88 > $c4\.$n:  v5 AS-REP, client kadmin/admin@$realm, $principal$"
expect "^	  etypes aes256-cts-hmac-sha1-96 \(18\), aes128-cts-hmac-sha1-96 \(17\)"
expect "^	  ticket etype aes256-cts-hmac-sha1-96 \(18\), kvno 1, length $n$"
expect "^    $s4\.88 > $c4\.$n:  v5 KRB-ERROR KDC_ERR_C_PRINCIPAL_UNKNOWN \(6\), client nobody@$realm, $principal$"
expect "^    $c4\.$n > $s4\.88: Flags \[P\.\], .*, length $n: v5 AS-REQ, client nobody@$realm, $principal$"
expect "^    $s4\.88 > $c4\.$n: Flags \[P\.\], .*, length $n: v5 KRB-ERROR KDC_ERR_C_PRINCIPAL_UNKNOWN \(6\)"
exit 0
