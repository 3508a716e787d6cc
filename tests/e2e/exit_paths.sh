#!/usr/bin/env bash
# Nothing printed is lost however the run ends: a fatal error met while
# printing, the status 3 of an unreadable secrets file, a stop signal, -c
# and the end of a -V list each leave every line already printed on
# standard output.  Also the secrets-file cases (a directory, an over-long
# line, a file others can read) and the -G warning for a file name without
# a time conversion.
set -u
: "${PACSIFT:?}"

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1

# udp.pcap: 10,000 UDP datagrams; esp.pcap: the same, then one ESP packet.
/usr/bin/python3 -I - <<'EOF' || exit 1
import struct

def ipv4(proto, payload):
    h = struct.pack('!BBHHHBBH4s4s', 0x45, 0, 20 + len(payload), 1, 0x4000, 64, proto, 0,
                    bytes([192, 0, 2, 1]), bytes([192, 0, 2, 2]))
    s = sum(struct.unpack('!10H', h))
    s = (s & 0xffff) + (s >> 16)
    s = (s & 0xffff) + (s >> 16)
    h = h[:10] + struct.pack('!H', ~s & 0xffff) + h[12:]
    return b'\x02\x00\x00\x00\x00\x02\x02\x00\x00\x00\x00\x01\x08\x00' + h + payload

def write(name, frames):
    with open(name, 'wb') as f:
        f.write(struct.pack('<IHHiIII', 0xa1b2c3d4, 2, 4, 0, 0, 65535, 1))
        for i, fr in enumerate(frames):
            f.write(struct.pack('<IIII', 1000 + i // 1000, (i % 1000) * 1000, len(fr), len(fr)))
            f.write(fr)

udp = [ipv4(17, struct.pack('!HHHH', 40000, 9, 12, 0) + struct.pack('!I', i)) for i in range(10000)]
esp = ipv4(50, struct.pack('!II', 0x1000, 1) + bytes(32))
write('udp.pcap', udp)
write('esp.pcap', udp + [esp])
write('half.pcap', udp[:5000])
EOF

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# complete N file: the file holds exactly N lines, each a whole UDP line.
complete() {
    local n=$1 file=$2
    [ "$(wc -l <"$file")" -eq "$n" ] && [ "$(grep -c ': UDP, length 4$' "$file")" -eq "$n" ]
}

# A fatal error in the middle of printing (a bad key met at the first ESP
# packet): status 1, every earlier line out, then the ESP header printed.
"$PACSIFT" -n -r esp.pcap -E 'des-cbc:0xzz' >out 2>err
rc=$?
[ $rc -eq 1 ] || fail "fatal error: status $rc"
head -10000 out >lines
complete 10000 lines || fail "fatal error: $(wc -l <lines) lines before it"
tail -c 200 out | grep -q 'ESP(spi=0x00001000,seq=0x1), length 40' || fail "fatal error: the ESP text is lost"
grep -q 'invalid hex digit z in espsecret' err || fail "fatal error: message [$(cat err)]"

# Status 3: a secrets file that cannot be opened, or is a directory.
for secrets in "$work/none" "$work"; do
    "$PACSIFT" -n -r esp.pcap -E "file $secrets" >out 2>err
    rc=$?
    [ $rc -eq 3 ] || fail "-E file $secrets: status $rc"
    head -10000 out >lines
    complete 10000 lines || fail "-E file $secrets: $(wc -l <lines) lines before the exit"
    case $secrets in
    */none) want="$secrets: No such file or directory" ;;
    *) want="$secrets: Is a directory" ;;
    esac
    grep -qxF "$want" err || fail "-E file $secrets: stderr [$(cat err)]"
done

# -c and the end of a -V list, written to a file (fully buffered).
"$PACSIFT" -n -c 5000 -r udp.pcap >out 2>/dev/null
complete 5000 out || fail "-c 5000: $(wc -l <out) lines"
printf '%s\n' udp.pcap half.pcap >list
"$PACSIFT" -n -V list >out 2>/dev/null
complete 15000 out || fail "-V list: $(wc -l <out) lines"

# A stop signal while the input pipe is still open: every line, then the
# blank line of an interrupted capture, and status 0.
mkfifo feed
"$PACSIFT" -n -r - <feed >out 2>/dev/null &
pid=$!
exec 3>feed
cat udp.pcap >&3
# cat returns once no more than a pipe's worth is left unread
sleep 1
kill -TERM "$pid"
wait "$pid"
rc=$?
pid=
exec 3>&-
[ $rc -eq 0 ] || fail "SIGTERM: status $rc"
head -10000 out >lines
complete 10000 lines && [ "$(sed -n '10001p' out)" = "" ] && [ "$(wc -l <out)" -eq 10001 ] ||
    fail "SIGTERM: $(wc -l <out) lines"

# Secrets file: an over-long line is rejected whole, named by file and line
# and never shown; the lines around it still count; a file readable by
# others is warned about.
{
    echo "# keys"
    printf 'des-cbc:%s\n' "$(head -c 3000 /dev/zero | tr '\0' S)"
    echo "nosuch:0x00"
} >secrets
chmod 600 secrets
"$PACSIFT" -n -c 1 -r esp.pcap 'ip proto 50' -E "file $work/secrets" >out 2>err
rc=$?
[ $rc -eq 0 ] || fail "long line: status $rc"
want="pacsift: WARNING: $work/secrets:2: line longer than 1022 characters ignored
pacsift: WARNING: failed to find cipher algo nosuch"
[ "$(grep WARNING err)" = "$want" ] || fail "long line: stderr [$(cat err)]"
grep -q SSSS err && fail "long line: the secret is shown"
chmod 644 secrets
"$PACSIFT" -n -c 1 -r esp.pcap 'ip proto 50' -E "file $work/secrets" >out 2>err
grep -qF "WARNING: secrets file $work/secrets is readable by group or others (mode 0644)" err ||
    fail "mode 0644: stderr [$(cat err)]"

# -G with a file name that no time conversion changes: one warning at start.
"$PACSIFT" -r udp.pcap -w plain -G 60 2>err
grep -c 'no time conversion' err | grep -qx 1 || fail "-G plain: stderr [$(cat err)]"
"$PACSIFT" -r udp.pcap -w 'timed-%H%M%S' -G 60 2>err
grep -q 'no time conversion' err && fail "-G timed-%H%M%S: stderr [$(cat err)]"

[ $failures -eq 0 ] || exit 1
echo "exit paths: all passed"
