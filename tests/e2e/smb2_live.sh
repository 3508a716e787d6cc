#!/usr/bin/env bash
# SMB2 and SMB3 between Samba's smbd and smbclient in two network
# namespaces: a signed SMB 3.1.1 session that lists a share, reads a file,
# writes one and removes it, makes a directory and removes it, then an
# encrypted session.  The real binary captures on the client's link with
# -w; the saved file is printed with -n and -n -v and the commands, the
# share, the file names and the encrypted messages are looked for.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null || { echo "needs ip"; exit 77; }
smbd=$(command -v smbd || echo /usr/sbin/smbd)
[ -x "$smbd" ] && command -v smbclient >/dev/null && command -v smbpasswd >/dev/null ||
    { echo "needs samba and smbclient"; exit 77; }
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init ps-smb2$$
ns_c=$tag-c
ns_s=$tag-s
server_pid=""
fail_also client "$work/client.err"
fail_also server "$work/server.err"
register_cleanup '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null'

c4=192.0.2.1
s4=192.0.2.2
netns_pair "$ns_c" vsmbc "$ns_s" vsmbs
netns_addr $c4 $s4
netns_up

# A standalone server with everything it keeps under $work, one share and
# one user in its own password database.
mkdir -p "$work/share" "$work/private" "$work/state"
echo "hello over smb2" >"$work/share/hello.txt"
echo "written by the client" >"$work/upload.txt"
conf=$work/smb.conf
cat >"$conf" <<CONF
[global]
  workgroup = PSTEST
  netbios name = PSSMB2
  server role = standalone server
  passdb backend = tdbsam:$work/private/passdb.tdb
  private dir = $work/private
  lock directory = $work/state
  state directory = $work/state
  cache directory = $work/state
  pid directory = $work/state
  ncalrpc dir = $work/state/ncalrpc
  log file = $work/state/log.%m
  smb ports = 445
  interfaces = $s4/24
  bind interfaces only = yes
  load printers = no
  printcap name = /dev/null
  disable spoolss = yes
  server min protocol = SMB2_02
[data]
  path = $work/share
  read only = no
CONF
user=$(id -un)
printf 'pw-smb2\npw-smb2\n' | smbpasswd -c "$conf" -s -a "$user" >/dev/null 2>&1 || fail "smbpasswd failed"

# In a session of its own: smbd signals its whole process group as it ends.
ip netns exec "$ns_s" setsid "$smbd" --foreground --no-process-group -s "$conf" >/dev/null 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 50); do
    ip netns exec "$ns_s" ss -ltn 2>/dev/null | grep -q ":445 " && break
    sleep 0.1
done

ip netns exec "$ns_c" "$PACSIFT" -i vsmbc --immediate-mode -w "$work/smb2.pcap" -U "tcp port 445" \
    2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

ip netns exec "$ns_c" timeout 20 smbclient -s "$conf" "//$s4/data" -U "$user%pw-smb2" -m SMB3 \
    -c "ls; get hello.txt $work/got.txt; put $work/upload.txt up.txt; rm up.txt; mkdir d1; rmdir d1" \
    >/dev/null 2>"$work/client.err" || fail "smbclient failed"
cmp -s "$work/got.txt" "$work/share/hello.txt" || fail "the file did not come back"
ip netns exec "$ns_c" timeout 20 smbclient -s "$conf" "//$s4/data" -U "$user%pw-smb2" -m SMB3 \
    --client-protection=encrypt -c "ls" >/dev/null 2>"$work/client.err" || fail "encrypted smbclient failed"

sleep 0.3
kill -INT "$capture_pid"
wait "$capture_pid"
capture_pid=""
kill "$server_pid" 2>/dev/null
server_pid=""

# expect <extended regular expression>: some printed line matches it.
expect() {
    grep -Eq -- "$1" "$work/out.txt" || fail "no line matching: $1"
}

"$PACSIFT" -r "$work/smb2.pcap" -t -n >"$work/out.txt" 2>"$work/read.err" || fail "reading the capture failed"
n='[0-9]+'
to="^IP $c4\.$n > $s4\.445: Flags \[P\.\], .*, length $n: SMB2"
from="^IP $s4\.445 > $c4\.$n: Flags \[P\.\], .*, length $n: SMB2"
expect "$to NEGOTIATE request, mid 0, dialects 2\.0\.2, 2\.1, 3\.0, 3\.0\.2, 3\.1\.1, length $n$"
expect "$from NEGOTIATE response, mid 0, dialect 3\.1\.1, length $n$"
expect "$from SESSION_SETUP response, status STATUS_MORE_PROCESSING_REQUIRED, mid 1, security blob length $n, length $n$"
expect "$to TREE_CONNECT request, mid $n, share \\\\\\\\$s4\\\\data, length $n$"
expect "$from TREE_CONNECT response, mid $n, share type DISK, length $n$"
expect "$to QUERY_DIRECTORY request, mid $n, FileIdBothDirectoryInformation, pattern \*, length $n$"
expect "$to CREATE request, mid $n, file hello\.txt, length $n$"
expect "$from CREATE response, mid $n, action FILE_CREATED, length $n$"
expect "$to READ request, mid $n, offset 0, data length 16, length $n$"
expect "$to WRITE request, mid $n, offset 0, data length 22, length $n$"
expect "$from WRITE response, mid $n, count 22, length $n$"
expect "$to SET_INFO request, mid $n, FILE_INFO/FileDispositionInformation, length $n$"
expect "$to CLOSE request, mid $n, length $n$"
expect "^IP $c4\.$n > $s4\.445: .*, length $n: SMB3 encrypted, session id 0x[0-9a-f]{16}, original size $n, length $n$"
grep -q "raw data or continuation" "$work/out.txt" && fail "an SMB2 segment was not decoded"

"$PACSIFT" -r "$work/smb2.pcap" -t -n -v >"$work/out.txt" 2>"$work/read.err" || fail "reading with -v failed"
expect "^	NEGOTIATE \(0\) request, length $n$"
expect "^	    ENCRYPTION_CAPABILITIES \(2\), length $n: AES-"
expect "^	  file, length 18: hello\.txt$"
expect "^	  disposition FILE_OPEN \(1\)$"
expect "^	  session id 0x[0-9a-f]{16}$"
expect "^	  flags \[Encrypted\]$"
echo "smb2_live: ok"
