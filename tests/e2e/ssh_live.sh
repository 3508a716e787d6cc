#!/usr/bin/env bash
# SSH between OpenSSH's server and client in two network namespaces: the
# client logs in with a key made here (BatchMode, no prompt) and runs one
# command.  The real binary captures on the client's link with -w; the
# saved file is printed with -n and -n -v and the identification strings,
# the key exchange in clear text, NEWKEYS from both sides and the encrypted
# packets after it are looked for.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
sshd=$(command -v sshd || echo /usr/sbin/sshd)
[ -x "$sshd" ] && command -v ssh >/dev/null && command -v ssh-keygen >/dev/null ||
    { echo "needs openssh-server and openssh-client"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init ps-ssh$$
server_pid=""
register_cleanup '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null'

c4=192.0.2.1
s4=192.0.2.2
netns_pair "$ns_a" vsshc "$ns_b" vsshs
netns_addr $c4 $s4
netns_up

ssh-keygen -q -t ed25519 -N '' -f "$work/host_key" || fail "no host key"
ssh-keygen -q -t ed25519 -N '' -f "$work/user_key" || fail "no user key"
cp "$work/user_key.pub" "$work/authorized_keys"
chmod 700 "$work"
# sshd wants its privilege separation directory.
mkdir -p /run/sshd
cat >"$work/sshd_config" <<CONF
ListenAddress $s4
Port 22
HostKey $work/host_key
PidFile none
AuthorizedKeysFile $work/authorized_keys
StrictModes no
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PermitRootLogin yes
LogLevel ERROR
CONF

ip netns exec "$ns_a" "$PACSIFT" -i vsshc --immediate-mode -w "$work/ssh.pcap" -U "tcp port 22" \
    2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

ip netns exec "$ns_b" "$sshd" -D -e -f "$work/sshd_config" 2>"$work/server.err" &
server_pid=$!
fail_also server "$work/server.err"
for _ in $(seq 50); do
    ip netns exec "$ns_b" ss -ltn 2>/dev/null | grep -q "$s4:22 " && break
    sleep 0.1
done
ip netns exec "$ns_a" timeout 10 ssh -F none -i "$work/user_key" -o BatchMode=yes \
    -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR \
    "root@$s4" true 2>"$work/client.err" || fail "the client failed: $(cat "$work/client.err")"
kill "$server_pid" 2>/dev/null
server_pid=""

sleep 0.3
kill -INT "$capture_pid"
wait "$capture_pid"
capture_pid=""
[ -n "${SSH_LIVE_KEEP:-}" ] && cp "$work/ssh.pcap" "$SSH_LIVE_KEEP"

# expect <extended regular expression>: some printed line matches it.
expect() {
    grep -Eq -- "$1" "$work/out.txt" || fail "no line matching: $1"
}

"$PACSIFT" -r "$work/ssh.pcap" -t -n >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
n='[0-9]+'
expect "^IP $c4\.$n > $s4\.22: .*, length $n: SSH identification SSH-2\.0-OpenSSH_[^ ]+"
expect "^IP $s4\.22 > $c4\.$n: .*, length $n: SSH identification SSH-2\.0-OpenSSH_[^ ]+"
expect "^IP $c4\.$n > $s4\.22: .*: SSHv2 KEXINIT, length $n"
expect "^IP $s4\.22 > $c4\.$n: .*: SSHv2 KEXINIT, length $n"
expect "^IP $c4\.$n > $s4\.22: .*: SSHv2 KEXDH_INIT, length $n"
expect "^IP $s4\.22 > $c4\.$n: .*: SSHv2 KEXDH_REPLY, length $n, NEWKEYS, length 12"
expect "^IP $c4\.$n > $s4\.22: .*: SSHv2 NEWKEYS, length 12"
expect "^IP $c4\.$n > $s4\.22: .*: SSHv2 encrypted, length $n$"
expect "^IP $s4\.22 > $c4\.$n: .*: SSHv2 encrypted, length $n$"

"$PACSIFT" -r "$work/ssh.pcap" -t -n -v >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
expect "^	KEXINIT \(20\), packet length $n, padding length $n$"
expect "^	  kex_algorithms, length $n: [a-z0-9@.,-]*curve25519-sha256"
expect "^	  server_host_key_algorithms, length $n: [a-z0-9@.,-]*ssh-ed25519"
expect "^	  encryption_algorithms_client_to_server, length $n: [a-z0-9@.,-]*aes256-gcm@openssh\.com"
expect "^	  first_kex_packet_follows 0, reserved 0$"
expect "^	  host key ssh-ed25519, length 51$"
expect "^	NEWKEYS \(21\), packet length 12, padding length 10$"
exit 0
