#!/usr/bin/env bash
# Command-line errors and their exact messages, the help and version texts,
# and the listings (-D, -L, -J, -d) of the real binary.
. "$(dirname "$0")/lib/isolate.sh"
set -u
: "${PACSIFT:?}" "${PACSIFT_SOURCE_DIR:?}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd /tmp && /usr/bin/python3 -I "$PACSIFT_SOURCE_DIR/scripts/gen_test_captures.py" "$work") || exit 1
ln -s "$PACSIFT" "$work/pacsift"
bin="$work/pacsift"
cap="$work/icmp10.pcap"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect_error "expected stderr" args...: status 1, stdout empty, stderr exactly
# "pacsift: " + the message.
expect_error() {
    local want="pacsift: $1"
    shift
    local out err rc
    out=$("$bin" "$@" 2>"$work/err" </dev/null)
    rc=$?
    err=$(cat "$work/err")
    [ "$rc" -eq 1 ] || fail "$*: status $rc, want 1"
    [ -z "$out" ] || fail "$*: unexpected stdout: $out"
    [ "$err" = "$want" ] || fail "$*: stderr [$err], want [$want]"
}

: >"$work/empty"
printf 'not-there.pcap\n' >"$work/list_missing"

# Option values refused while parsing.
expect_error "invalid packet count 0" -c 0
expect_error "invalid packet count -3" -c -3
expect_error "invalid packet count 99999999999" -c 99999999999
expect_error "invalid packet buffer size 0" -B 0
expect_error "invalid packet buffer size 4194304" -B 4194304
expect_error "invalid file size -1" -C -1
expect_error "invalid file size 3000" -C 3000
expect_error "invalid number of seconds -1" -G -1
expect_error "invalid number of output files -1" -W -1
expect_error "invalid snaplen 262145" -s 262145
expect_error "invalid snaplen -1" -s -1
expect_error "invalid snaplen 12k" -s 12k
expect_error "invalid snaplen " -s ""
expect_error "invalid snaplen 0x" --snapshot-length=0x
expect_error "unknown capture direction \`sideways'" -Q sideways
expect_error "unknown packet type \`bogus'" -T bogus
expect_error "invalid time stamp type bogus" -j bogus
expect_error "invalid data link type bogus" -y bogus
expect_error "unsupported time stamp precision" --time-stamp-precision=milli
expect_error "Invalid adapter index" -i 0
expect_error "Invalid adapter index" -i -1
expect_error "Invalid adapter index" -i 100000
expect_error "Invalid adapter index" -i 99999999999999999999
expect_error "Invalid adapter index" -i -99999999999999999999
# -t beyond five is refused after the pass, so a later bad option wins.
expect_error "unknown capture direction \`x'" -tttttt -Q x
expect_error "only -t, -tt, -ttt, -tttt and -ttttt are supported" -tttttt -r "$cap"

# Conflicts checked after the pass, whichever option comes first.
expect_error "-f can not be used with -V or -r" -f -r "$cap"
expect_error "-f can not be used with -V or -r" -r "$cap" -f
expect_error "-f can not be used with -V or -r" -V "$work/empty" -f
expect_error "-V and -r are mutually exclusive." -r "$cap" -V "$work/empty"

# Opening inputs.
expect_error "Unable to open file: No such file or directory" -V "$work/no-such-list"
expect_error "Nothing in $work/empty" -V "$work/empty"
out=$("$bin" -r "$cap" -F "$work/no-such-filter" 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "-F missing file: status"
[ "$(tail -1 <<<"$out")" = "pacsift: can't open $work/no-such-filter: No such file or directory" ] ||
    fail "-F missing file: [$out]"
out=$("$bin" -r "$cap" 'port 80 and (((' 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "bad filter: status"
grep -q '^pacsift: .*syntax error' <<<"$out" || fail "bad filter: [$out]"
out=$("$bin" -r "$cap" -Z no-such-user-here 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "-Z unknown user: status"
[ "$(tail -1 <<<"$out")" = "pacsift: Couldn't find user 'no-such-user-here'" ] || fail "-Z unknown user: [$out]"

# Usage errors: the parser's complaint, then version and usage, status 1.
read -r -d '' usage <<'EOF'
Usage: pacsift [-aAbdDefhHIJKlLnNOpqRStuUvxX#] [ -B size ] [ -c count ]
		[ -C file_size ] [ -E algo:secret ] [ -F file ] [ -G seconds ]
		[ -i interface ] [ -j tstamptype ] [ -M secret ] [ --number ]
		[ -Q in|out|inout ]
		[ -r file ] [ -s snaplen ] [ --time-stamp-precision precision ]
		[ --immediate-mode ] [ -T type ] [ --version ] [ -V file ]
		[ -w file ] [ -W filecount ] [ -y datalinktype ] [ -z command ]
		[ -Z user ] [ expression ]
EOF
version_re='^pacsift version [0-9]+\.[0-9]+\.[0-9]+$'
check_version_lines() { # $1: the three lines
    local v l o
    v=$(sed -n 1p <<<"$1")
    l=$(sed -n 2p <<<"$1")
    o=$(sed -n 3p <<<"$1")
    [[ $v =~ $version_re ]] || fail "$2: version line [$v]"
    [[ $l == libpcap\ version* ]] || fail "$2: libpcap line [$l]"
    [[ $o == OpenSSL* ]] || fail "$2: OpenSSL line [$o]"
}
for args in "-Y" "--no-such-option" "-c" "-h" "--help"; do
    want=1
    [ "$args" = "-h" ] || [ "$args" = "--help" ] && want=0
    out=$("$bin" $args 2>"$work/err")
    rc=$?
    [ "$rc" -eq "$want" ] || fail "$args: status $rc, want $want"
    [ -z "$out" ] || fail "$args: stdout [$out]"
    text=$(cat "$work/err")
    start=$(grep -n '^pacsift version' "$work/err" | head -1 | cut -d: -f1)
    [ -n "$start" ] || { fail "$args: no version line"; continue; }
    if [ "$want" -eq 0 ] || [ "$args" = "-Y" ]; then
        [ "$start" -eq 1 ] || fail "$args: text before the version line"
    else
        [ "$start" -gt 1 ] || fail "$args: no complaint of the parser"
    fi
    check_version_lines "$(tail -n +"$start" "$work/err")" "$args"
    [ "$(tail -n +"$((start + 3))" "$work/err")" = "$usage" ] || fail "$args: usage text differs"
done
"$bin" --version >"$work/out" 2>"$work/err"
[ $? -eq 0 ] || fail "--version: status"
[ -s "$work/out" ] && fail "--version: stdout"
[ "$(wc -l <"$work/err")" -eq 3 ] || fail "--version: want three lines"
check_version_lines "$(cat "$work/err")" --version

# -m is ignored with a notice; the run goes on.
"$bin" -m some.mib -r "$cap" -c 1 >"$work/out" 2>"$work/err"
[ $? -eq 0 ] || fail "-m: status"
[ "$(head -1 "$work/err")" = "pacsift: ignoring option \`-m some.mib' (no libsmi support)" ] ||
    fail "-m: [$(head -1 "$work/err")]"
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "-m: one packet expected"

# Values accepted by the pass, with their effect on a file read.
"$bin" -s 0x100 -Q INOUT -C 0 -G 0 -W 10 --time-stamp-precision=nanoseconds -tttt -r "$cap" -c 1 \
    >"$work/out" 2>/dev/null
[ $? -eq 0 ] || fail "accepted values: status"
grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.000000000 ' "$work/out" ||
    fail "nanosecond precision not applied: $(cat "$work/out")"

# -D: devices numbered from 1, flags named; -i N picks the N-th device.
"$bin" -D >"$work/out" 2>"$work/err"
[ $? -eq 0 ] || fail "-D: status"
n=0
while IFS= read -r line; do
    n=$((n + 1))
    [[ $line =~ ^$n\.[^\ ]+(\ \(.+\))?(\ \[[A-Za-z, ]+\])?$ ]] || fail "-D line [$line]"
done <"$work/out"
[ "$n" -ge 1 ] || fail "-D listed nothing"
lo=$(grep -E '^[0-9]+\.lo( |$)' "$work/out")
[[ $lo =~ ^[0-9]+\.lo\ \[Up,\ Running,\ Loopback\]$ ]] || fail "-D loopback line [$lo]"
lo_index=${lo%%.*}
"$bin" -i "$lo_index" -L >"$work/out" 2>"$work/err"
[ $? -eq 0 ] || fail "-i $lo_index -L: status"
[ "$(head -1 "$work/out")" = "Data link types for lo (use option -y to set):" ] ||
    fail "-i $lo_index -L heading: [$(head -1 "$work/out")]"
grep -qx '  EN10MB (Ethernet)' "$work/out" || fail "-L: no Ethernet line"
"$bin" -i lo -J >"$work/out" 2>"$work/err"
[ $? -eq 0 ] || fail "-J: status"
head -1 "$work/out" | grep -Eq '^Time stamp type(s for lo \(use option -j to set\):| cannot be set for lo)$' ||
    fail "-J heading: [$(head -1 "$work/out")]"

# Activation failures name the device and the library's status text.
"$bin" -i no-such-dev0 >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || fail "-i no-such-dev0: status"
[ "$(head -1 "$work/err")" = "pacsift: no-such-dev0: No such device exists" ] ||
    fail "-i no-such-dev0: [$(cat "$work/err")]"
"$bin" -I -i lo >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || fail "-I -i lo: status"
[ "$(cat "$work/err")" = "pacsift: lo: That device doesn't support monitor mode" ] ||
    fail "-I -i lo: [$(cat "$work/err")]"

# -d, -dd, -ddd print the compiled filter in the library's three styles and
# exit before any packet is read.
"$bin" -d -r "$cap" icmp >"$work/out" 2>/dev/null
[ $? -eq 0 ] || fail "-d: status"
read -r -d '' want_d <<'EOF'
(000) ldh      [12]
(001) jeq      #0x800           jt 2	jf 5
(002) ldb      [23]
(003) jeq      #0x1             jt 4	jf 5
(004) ret      #262144
(005) ret      #0
EOF
[ "$(cat "$work/out")" = "$want_d" ] || fail "-d listing: $(cat "$work/out")"
"$bin" -dd -r "$cap" icmp >"$work/out" 2>/dev/null
[ "$(head -1 "$work/out")" = "{ 0x28, 0, 0, 0x0000000c }," ] || fail "-dd listing: $(head -1 "$work/out")"
"$bin" -ddd -r "$cap" icmp >"$work/out" 2>/dev/null
[ "$(head -2 "$work/out" | tr '\n' '|')" = "6|40 0 0 12|" ] || fail "-ddd listing: $(head -2 "$work/out")"

# -F: a remark is blanked, the newline and the next line still count.
printf 'icmp # echo only\nand src host 192.0.2.1\n' >"$work/filter"
"$bin" -d -r "$cap" -F "$work/filter" >"$work/f1" 2>/dev/null
"$bin" -d -r "$cap" "icmp and src host 192.0.2.1" >"$work/f2" 2>/dev/null
cmp -s "$work/f1" "$work/f2" || fail "-F with a remark compiles differently"
"$bin" -d -r "$cap" "icmp" >"$work/f3" 2>/dev/null
cmp -s "$work/f1" "$work/f3" && fail "-F dropped the second line"
# Words after -F are ignored.
"$bin" -d -r "$cap" -F "$work/filter" udp >"$work/f4" 2>/dev/null
cmp -s "$work/f1" "$work/f4" || fail "-F did not override the filter words"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"
