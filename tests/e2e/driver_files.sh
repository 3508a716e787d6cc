#!/usr/bin/env bash
# Reading capture files: -r, standard input, -c, filters, -V lists (with a
# count per file, a change of link type, and -w), damaged files, and a
# reader that stops early (| head -1).
. "$(dirname "$0")/lib/isolate.sh"
set -u
: "${PACSIFT:?}" "${PACSIFT_SOURCE_DIR:?}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd /tmp && /usr/bin/python3 -I "$PACSIFT_SOURCE_DIR/scripts/gen_test_captures.py" "$work") || exit 1
ln -s "$PACSIFT" "$work/pacsift"
bin="$work/pacsift"
cd "$work" || exit 1

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

banner_eth() { echo "reading from file $1, link-type EN10MB (Ethernet)"; }
banner_netan() { echo "reading from file $1, link-type NETANALYZER (Ethernet with Hilscher netANALYZER pseudo-header)"; }

# run "name" want_status want_lines want_stderr args...: checks the status,
# the number of lines on standard output and the exact standard error.
run() {
    local name=$1 want_rc=$2 want_lines=$3 want_err=$4
    shift 4
    "$bin" "$@" >out 2>err
    local rc=$?
    [ "$rc" -eq "$want_rc" ] || fail "$name: status $rc, want $want_rc"
    local lines
    lines=$(wc -l <out)
    [ "$lines" -eq "$want_lines" ] || fail "$name: $lines lines, want $want_lines"
    [ "$(cat err)" = "$want_err" ] || fail "$name: stderr [$(cat err)], want [$want_err]"
}

run "-r" 0 10 "$(banner_eth icmp10.pcap)" -r icmp10.pcap
grep -Eq '^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{6} ' out || fail "-r: no time stamp on the lines"
run "-r with a filter" 0 6 "$(banner_eth icmp10.pcap)" -r icmp10.pcap icmp
run "-r with a filter of several words" 0 3 "$(banner_eth icmp10.pcap)" -r icmp10.pcap icmp and src host 192.0.2.1
run "-c" 0 3 "$(banner_eth icmp10.pcap)" -c 3 -r icmp10.pcap
run "-c with a filter" 0 2 "$(banner_eth icmp10.pcap)" -c 2 -r icmp10.pcap udp
run "-c beyond the end" 0 10 "$(banner_eth icmp10.pcap)" -c 1000 -r icmp10.pcap
"$bin" -r - <icmp10.pcap >out 2>err
[ $? -eq 0 ] && [ "$(wc -l <out)" -eq 10 ] && [ "$(cat err)" = "$(banner_eth -)" ] ||
    fail "-r - (standard input): $(cat err)"
# A file and the same bytes through a pipe print the same text, and -c
# stops after exactly its packets.
"$bin" -r icmp10.pcap -v -x >file.out 2>/dev/null
cat icmp10.pcap | "$bin" -r - -v -x >pipe.out 2>/dev/null
cmp -s file.out pipe.out || fail "-r of a file and of a pipe print differently"
"$bin" -r icmp10.pcap -v -x -c 3 >three.out 2>/dev/null
[ "$(grep -c '^[0-9]' three.out)" -eq 3 ] && [ "$(head -c "$(wc -c <three.out)" file.out)" = "$(cat three.out)" ] ||
    fail "-c 3 of a file is not the start of its whole text"
run "-# numbers the packets" 0 10 "$(banner_eth icmp10.pcap)" -# -r icmp10.pcap
[ "$(cut -c1-7 out | sed -n '1p;10p' | tr '\n' '|')" = "    1  |   10  |" ] || fail "-#: $(head -1 out)"

# Files are never given statistics, and a file's end is no break: no blank
# line after the last packet.
[ -n "$(tail -1 out)" ] || fail "a blank line after a file's last packet"

# A file read from a pipe whose writer stays open stalls after the last
# packet.  SIGINT ends it as a normal stop: one blank line, no statistics,
# status 0.  SIGUSR1 has no handler for a file and keeps its default action.
for sig in INT USR1; do
    rm -f fifo && mkfifo fifo
    (cat icmp10.pcap; exec sleep 10) >fifo &
    writer=$!
    "$bin" -l -r fifo >out 2>err &
    reader=$!
    for _ in $(seq 300); do
        [ "$(wc -l <out)" -ge 10 ] && break
        sleep 0.1
    done
    # A signal that lands just before the reader blocks in read(2) only
    # sets the stop for after that read; the next one interrupts it.
    for _ in $(seq 30); do
        kill -"$sig" "$reader" 2>/dev/null || break
        sleep 0.2
    done
    wait "$reader" 2>/dev/null
    rc=$?
    kill "$writer" 2>/dev/null
    wait "$writer" 2>/dev/null
    [ "$(cat err)" = "$(banner_eth fifo)" ] || fail "SIG$sig on a stalled file: stderr [$(cat err)]"
    if [ "$sig" = INT ]; then
        [ "$rc" -eq 0 ] || fail "SIGINT on a stalled file: status $rc"
        [ "$(wc -l <out)" -eq 11 ] && [ -z "$(tail -1 out)" ] || fail "SIGINT on a stalled file: [$(tail -2 out)]"
    else
        [ "$rc" -eq $((128 + 10)) ] || fail "SIGUSR1 on a file: status $rc, want death by the signal"
    fi
done

# -v -w arms a one-second progress alarm; it must not break a read from a
# pipe that pauses for longer.
(cat icmp10.pcap; sleep 2.2) | "$bin" -r - -v -w slow.pcap >out 2>err
[ $? -eq 0 ] && [ "$(cat err)" = "$(banner_eth -)" ] || fail "-v -w from a slow pipe: [$(cat err)]"
cmp -s icmp10.pcap slow.pcap || fail "-v -w from a slow pipe: the copy differs"

# -V: each listed file in turn, the count applying to each file.
printf 'icmp10.pcap\nudp5.pcap\n' >list2
run "-V" 0 15 "$(banner_eth icmp10.pcap; banner_eth udp5.pcap)" -V list2
run "-V with a filter" 0 9 "$(banner_eth icmp10.pcap; banner_eth udp5.pcap)" -V list2 udp
run "-V -c per file" 0 4 "$(banner_eth icmp10.pcap; banner_eth udp5.pcap)" -V list2 -c 2
run "-V -c with a filter" 0 6 "$(banner_eth icmp10.pcap; banner_eth udp5.pcap)" -V list2 -c 3 icmp or udp port 7777
printf 'icmp10.pcap\nudp5.pcap\n' | "$bin" -V - -c 1 >out 2>err
[ $? -eq 0 ] && [ "$(wc -l <out)" -eq 2 ] || fail "-V - (list on standard input)"
printf 'icmp10.pcap' >list_no_newline
run "-V with an unterminated last line" 0 10 "$(banner_eth icmp10.pcap)" -V list_no_newline
printf 'icmp10.pcap\nnot-there.pcap\n' >list_missing
"$bin" -V list_missing >out 2>err
[ $? -eq 1 ] || fail "-V with a missing second file: status"
[ "$(wc -l <out)" -eq 10 ] || fail "-V with a missing second file: first file not printed"
[ "$(sed -n 2p err)" = "pacsift: not-there.pcap: No such file or directory" ] || fail "-V missing file: $(cat err)"

# A second file of another link type: the printer follows it when printing...
printf 'icmp10.pcap\nnetan3.pcap\n' >list_mixed
run "-V with two link types" 0 13 "$(banner_eth icmp10.pcap; banner_netan netan3.pcap)" -V list_mixed
[ "$(sed -n 11p out | cut -d' ' -f2-)" = "$(sed -n 1p out | cut -d' ' -f2-)" ] ||
    fail "-V: netANALYZER packet printed unlike its Ethernet twin: [$(sed -n 11p out)] vs [$(sed -n 1p out)]"
# ...but a save file cannot change its type.
"$bin" -V list_mixed -w mixed.pcap >out 2>err
[ $? -eq 1 ] || fail "-V -w with two link types: status"
[ "$(cat err)" = "$(banner_eth icmp10.pcap)
pacsift: netan3.pcap: new dlt does not match original" ] || fail "-V -w two link types: [$(cat err)]"
# With one type, -V -w writes every file's packets into one save file.
"$bin" -V list2 -w both.pcap >out 2>err
[ $? -eq 0 ] && [ ! -s out ] || fail "-V -w: status or stdout"
run "-V -w result" 0 15 "$(banner_eth both.pcap)" -r both.pcap
"$bin" -V list2 -c 2 -w some.pcap udp 2>/dev/null
run "-V -w -c with a filter" 0 4 "$(banner_eth some.pcap)" -r some.pcap

# A link type without a printer cannot be printed but can be saved (the
# library has no name for this one either).
run "no printer for the link type" 1 0 "reading from file user0.pcap, link-type 147
pacsift: packet printing is not supported for link type 147: use -w" -r user0.pcap
"$bin" -r user0.pcap -w user0-copy.pcap 2>/dev/null
[ $? -eq 0 ] && cmp -s user0.pcap user0-copy.pcap || fail "-w of a link type without a printer"

# -Z is ignored when the user is not root.
chmod 755 "$work"
chmod 644 icmp10.pcap
nobody_uid=$(id -u nobody)
if setpriv --reuid="$nobody_uid" --regid="$(id -g nobody)" --clear-groups true 2>/dev/null; then
    setpriv --reuid="$nobody_uid" --regid="$(id -g nobody)" --clear-groups \
        "$bin" -Z no-such-user -r icmp10.pcap >out 2>err
    [ $? -eq 0 ] && [ "$(wc -l <out)" -eq 10 ] || fail "-Z as a plain user: [$(cat err)]"
fi

# Damaged files: a clear message, status 1, nothing past the damage.
run "truncated file" 1 9 "$(banner_eth truncated.pcap)
pacsift: pcap_loop: truncated dump file; tried to read 47 captured bytes, only got 27" -r truncated.pcap
"$bin" -r corrupt.pcap >out 2>err
rc=$?
[ "$rc" -eq 1 ] || fail "corrupt file: status $rc"
[ ! -s out ] || fail "corrupt file: stdout"
[ "$(wc -l <err)" -eq 1 ] && grep -q '^pacsift: ' err || fail "corrupt file: [$(cat err)]"
run "missing file" 1 0 "pacsift: no-such.pcap: No such file or directory" -r no-such.pcap

# A reader that leaves early ends the run promptly and quietly.
start=$(date +%s%N)
"$bin" -r many.pcap 2>err | head -1 >out
rc=${PIPESTATUS[0]}
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$rc" -eq 0 ] || fail "| head -1: status $rc"
[ "$(wc -l <out)" -eq 1 ] || fail "| head -1: output"
[ "$(cat err)" = "$(banner_eth many.pcap)" ] || fail "| head -1: stderr [$(cat err)]"
[ "$elapsed" -lt 5000 ] || fail "| head -1 took ${elapsed} ms"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"
