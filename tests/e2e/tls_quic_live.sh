#!/usr/bin/env bash
# TLS 1.2 and 1.3, DTLS 1.2 and QUIC between real implementations in two
# network namespaces: OpenSSL's s_server and s_client, and ngtcp2's QUIC
# client and server (GnuTLS).  The real binary captures on the client's
# link with -w; the saved file is printed with -n and -n -v and the client's
# server name, ALPN, the chosen suites and the server's certificate are
# looked for, and the QUIC Initials are opened.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
command -v openssl >/dev/null || { echo "needs openssl"; exit 77; }
qserver=$(command -v gtlsserver || echo /usr/sbin/gtlsserver)
qclient=$(command -v gtlsclient || echo /usr/bin/gtlsclient)
[ -x "$qserver" ] && [ -x "$qclient" ] || { echo "needs ngtcp2-client and ngtcp2-server"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init ps-tls$$
ns_c=$tag-c
ns_s=$tag-s
server_pid=""
fail_also client "$work/client.err"
fail_also server "$work/server.err"
register_cleanup '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "/etc/netns/$ns_c"'

c4=192.0.2.1
s4=192.0.2.2
netns_pair "$ns_c" vtlsc "$ns_s" vtlss
netns_addr $c4 $s4
netns_up
# The QUIC client takes the server name from its host argument: the
# client's namespace resolves it from its own hosts file.
mkdir -p "/etc/netns/$ns_c"
echo "$s4 www.example.test" >"/etc/netns/$ns_c/hosts"

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$work/key.pem" \
    -out "$work/cert.pem" -days 30 -subj "/CN=www.example.test/O=Example" \
    -addext "subjectAltName=DNS:www.example.test,IP:$s4" >/dev/null 2>&1 || fail "no certificate"

ip netns exec "$ns_c" "$PACSIFT" -i vtlsc --immediate-mode -w "$work/tls.pcap" -U \
    "tcp port 443 or udp port 443 or udp port 4433" 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

# One TLS connection to a server that takes one: $1 the server's options,
# $2 the client's.
tls_exchange() {
    # The server ends at the end of its input: it is kept open.
    ip netns exec "$ns_s" openssl s_server -naccept 1 -cert "$work/cert.pem" -key "$work/key.pem" $1 \
        < <(sleep 5 2>/dev/null) >/dev/null 2>"$work/server.err" &
    server_pid=$!
    sleep 0.3
    # The client ends at the end of its input; the server's shutdown may
    # reach it as an end of file, so its status says nothing: the capture
    # is checked below.
    ip netns exec "$ns_c" timeout 5 openssl s_client -servername www.example.test $2 </dev/null \
        >/dev/null 2>"$work/client.err"
    wait_for_exit "$server_pid" 30 || kill "$server_pid" 2>/dev/null
    server_pid=""
}
tls_exchange "-accept 443 -alpn h2,http/1.1" "-connect $s4:443 -alpn h2"
tls_exchange "-accept 443 -tls1_2" "-connect $s4:443 -tls1_2"
tls_exchange "-accept 4433 -dtls1_2" "-connect $s4:4433 -dtls1_2"

ip netns exec "$ns_s" "$qserver" -q "$s4" 443 "$work/key.pem" "$work/cert.pem" >/dev/null 2>"$work/server.err" &
server_pid=$!
sleep 0.3
ip netns exec "$ns_c" timeout 5 "$qclient" -q --exit-on-all-streams-close www.example.test 443 \
    https://www.example.test/ >/dev/null 2>"$work/client.err" || fail "the QUIC client failed"
kill "$server_pid" 2>/dev/null
server_pid=""
fail_also client "$work/client.err"
fail_also server "$work/server.err"

sleep 0.3
kill -INT "$capture_pid"
wait "$capture_pid"
capture_pid=""

# expect <extended regular expression>: some printed line matches it.
expect() {
    grep -Eq -- "$1" "$work/out.txt" || fail "no line matching: $1"
}

"$PACSIFT" -r "$work/tls.pcap" -t -n >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
n='[0-9]+'
expect "^IP $c4\.$n > $s4\.443: Flags \[P\.\], .*, length $n: TLSv1\.3 ClientHello, SNI www\.example\.test, ALPN h2$"
expect "^IP $s4\.443 > $c4\.$n: .*: TLSv1\.3 ServerHello, TLS_AES_[0-9A-Z_]+, ChangeCipherSpec, Application Data, length $n(, $n)*$"
expect "^IP $c4\.$n > $s4\.443: .*: TLSv1\.2 ClientHello, SNI www\.example\.test$"
expect ": TLSv1\.2 ServerHello, TLS_ECDHE_ECDSA_WITH_[0-9A-Z_]+, Certificate, CN www\.example\.test, ServerKeyExchange, ServerHelloDone$"
expect ": TLSv1\.2 ClientKeyExchange, ChangeCipherSpec, Encrypted Handshake Message$"
expect "^IP $c4\.$n > $s4\.4433: DTLSv1\.2 ClientHello, SNI www\.example\.test$"
expect "^IP $s4\.4433 > $c4\.$n: DTLSv1\.0 HelloVerifyRequest$"
expect "^IP $s4\.4433 > $c4\.$n: DTLSv1\.2 ServerHello, TLS_ECDHE_ECDSA_WITH_[0-9A-Z_]+, Certificate"
expect "^IP $c4\.$n > $s4\.443: QUICv1 Initial, dcid [0-9a-f]+, scid [0-9a-f]+, pn 0, length $n: TLSv1\.3 ClientHello, SNI www\.example\.test, ALPN h3$"
expect "^IP $s4\.443 > $c4\.$n: QUICv1 Initial, dcid [0-9a-f]+, scid [0-9a-f]+, pn 0, length $n: TLSv1\.3 ServerHello, TLS_AES_128_GCM_SHA256"
expect "QUICv1 Handshake, dcid [0-9a-f]+, scid [0-9a-f]+, length $n"
expect "QUIC 1-RTT, dcid [0-9a-f]+, length $n$"

"$PACSIFT" -r "$work/tls.pcap" -t -n -v >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
expect "^	        subject CN=www\.example\.test, O=Example$"
expect "^	        subject alternative names: DNS:www\.example\.test, IP:$s4$"
expect "^	      server_name \(0\), length 21: www\.example\.test$"
expect "^	      supported_versions \(43\), length $n: TLSv1\.3 \(0x0304\)"
expect "^	  CRYPTO \(0x06\), offset 0, length $n$"
expect "^	        application_layer_protocol_negotiation \(16\), length 5: h3$"
expect "^	  PADDING \(0x00\), length $n$"
exit 0
