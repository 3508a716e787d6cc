#!/usr/bin/env bash
# DNS on a live link: dnsmasq serves a small zone in one network namespace,
# dig queries it from another over UDP and TCP for each record type and for
# a name that does not exist, and the real binary captures the exchange with
# -w.  The saved file is printed at the default verbosity, -v, -vv and -vvv:
# every query and response must show the id, flags, counts, questions,
# answers and sizes that dig reported for it.
set -u

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
for tool in ip dig dnsmasq; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }
done
: "${PACSIFT:?}"

. "$(dirname "$0")/lib/common.sh"
netns_init psdns$$
ns_c=$tag-c
ns_s=$tag-s
server_pid=""
register_cleanup '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null'

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
fatal() {
    echo "FAIL: $*"
    echo "--- server log:"
    cat "$work/dnsmasq.log" 2>/dev/null
    echo "--- capture stderr:"
    cat "$work/capture.err" 2>/dev/null
    exit 1
}

client=192.0.2.1
server=192.0.2.2

netns_pair "$ns_c" va "$ns_s" vb
netns_addr $client $server
netns_up

# The zone: names under example.test are answered locally (a name without
# a record is NXDOMAIN), with a one-hour TTL.
ip netns exec "$ns_s" dnsmasq --no-daemon --conf-file=/dev/null --no-resolv --no-hosts \
    --bind-interfaces --listen-address=$server --user=root --group=root \
    --pid-file="$work/dnsmasq.pid" --local=/example.test/ --local-ttl=3600 \
    --host-record=host.example.test,192.0.2.10,2001:db8::10 \
    --host-record=mail.example.test,192.0.2.25 \
    --mx-host=example.test,mail.example.test,10 \
    --txt-record=example.test,"v=spf1 -all","second string" \
    --srv-host=_sip._udp.example.test,sip.example.test,5060,1,5 \
    --cname=www.example.test,host.example.test \
    --ptr-record=10.2.0.192.in-addr.arpa,host.example.test \
    >"$work/dnsmasq.log" 2>&1 &
server_pid=$!

dig_c() { ip netns exec "$ns_c" dig @$server +tries=1 +time=2 "$@"; }

for _ in $(seq 50); do
    [ "$(dig_c +short host.example.test A 2>/dev/null)" = 192.0.2.10 ] && break
    kill -0 "$server_pid" 2>/dev/null || fatal "dnsmasq ended early"
    sleep 0.1
done
[ "$(dig_c +short host.example.test A 2>/dev/null)" = 192.0.2.10 ] || fatal "dnsmasq does not answer"

ip netns exec "$ns_c" "$PACSIFT" -i va --immediate-mode -w "$work/dns.pcap" port 53 2>"$work/capture.err" &
capture_pid=$!
for _ in $(seq 50); do
    grep -q "listening on" "$work/capture.err" 2>/dev/null && break
    kill -0 "$capture_pid" 2>/dev/null || fatal "the capture ended early"
    sleep 0.1
done
grep -q "listening on" "$work/capture.err" || fatal "no listening banner"

queries=(
    "host.example.test A"
    "host.example.test AAAA"
    "example.test MX"
    "example.test TXT"
    "_sip._udp.example.test SRV"
    "www.example.test CNAME"
    "www.example.test A"
    "10.2.0.192.in-addr.arpa PTR"
    "nothere.example.test A"
)
n=0
for transport in udp tcp; do
    for q in "${queries[@]}"; do
        n=$((n + 1))
        opt=+notcp
        [ $transport = tcp ] && opt=+tcp
        # shellcheck disable=SC2086
        dig_c +qr $opt $q >"$work/dig.$n" 2>&1 || fatal "dig $opt $q failed"
        echo "$transport" >"$work/transport.$n"
    done
done

sleep 1
kill -INT "$capture_pid"
wait "$capture_pid" || fatal "the capture exited with status $?"
capture_pid=""

for v in 0 1 2 3; do
    flags=""
    [ $v -gt 0 ] && flags=-$(printf 'v%.0s' $(seq $v))
    # shellcheck disable=SC2086
    "$PACSIFT" -r "$work/dns.pcap" -t -n -K $flags >"$work/out.$v" 2>"$work/read.err" ||
        fatal "reading the capture at verbosity $v failed"
done

# dig's report of one message (the part of its output from line $2 on):
# header fields, counts, question, size, and the records of a section in
# the printer's form at verbosity 0 (" TYPE data") and at -v (" name TYPE
# data"), joined by ",".
header_field() { sed -n "$2,\$p" "$1" | grep -m1 -o -E "$3" | sed -E "s/$3/\\1/"; }
section() {
    # $1 dig file, $2 first line, $3 section name, $4 1 for owner names
    sed -n "$2,\$p" "$1" | awk -v want=";; $3 SECTION:" -v owner="$4" '
        $0 == want { on = 1; next }
        on && (/^$/ || /^;;/) { exit }
        on {
            name = $1; type = $4; data = $5
            for (i = 6; i <= NF; i++) data = data " " $i
            if (type == "MX") data = $6 " " $5
            else if (type == "SRV") data = $8 ":" $7 " " $5 " " $6
            else if (type == "SOA" && owner == 0) data = ""
            text = (owner == 1 ? " " name : "") " " type (data != "" ? " " data : "")
            out = out (n++ ? "," : "") text
        }
        END { printf "%s", out }'
}
rcode_text() {
    case "$1" in
        NOERROR) echo "" ;; FORMERR) echo " FormErr" ;; SERVFAIL) echo " ServFail" ;;
        NXDOMAIN) echo " NXDomain" ;; NOTIMP) echo " NotImp" ;; REFUSED) echo " Refused" ;;
        *) echo " ?$1" ;;
    esac
}

# True when some line of file $1 ends with text $2 right after the
# endpoints of a UDP datagram, or after ", length <TCP payload length>" of
# a segment (and the separator the TCP printer puts before its payload).
has_dns_line() {
    T="$2" PRE="$3" awk '
        { t = ENVIRON["T"]; lt = length(t); l = length($0) }
        l >= lt && substr($0, l - lt + 1) == t && substr($0, 1, l - lt) ~ ENVIRON["PRE"] { found = 1 }
        END { exit !found }' "$1"
}
udp_pre='^(IP )? *192\.0\.2\.[12]\.[0-9]+ > 192\.0\.2\.[12]\.[0-9]+: $'

expect_line() {
    # $1 verbosity, $2 transport, $3 message size, $4 text, $5 what
    local pre=$udp_pre
    [ "$2" = tcp ] && pre=", length $(($3 + 2))(:? )?\$"
    has_dns_line "$work/out.$1" "$4" "$pre" || {
        fail "$5 at verbosity $1 over $2: expected ...$4"
        grep -F -- "$(echo "$4" | cut -c1-12)" "$work/out.$1" | sed 's/^/    printed: /'
    }
}

for i in $(seq $n); do
    d=$work/dig.$i
    transport=$(cat "$work/transport.$i")
    got=$(grep -n -m1 '^;; Got answer:' "$d" | cut -d: -f1)
    [ -n "$got" ] || { fail "dig got no answer for query $i: $(sed -n 2p "$d")"; continue; }

    # The query as dig sent it.
    qid=$(header_field "$d" 1 'id: ([0-9]+)')
    qflags=$(header_field "$d" 1 'flags: ([a-z ]*);')
    qsize=$(header_field "$d" 1 'QUERY SIZE: ([0-9]+)')
    qar=$(header_field "$d" 1 'ADDITIONAL: ([0-9]+)')
    read -r qname _ qtype < <(sed -n '/^;; QUESTION SECTION:/{n;p;q}' "$d" | sed 's/^;//')
    udpsize=$(header_field "$d" 1 'udp: ([0-9]+)')
    marks=""
    [[ " $qflags " == *" rd "* ]] && marks+="+"
    [[ " $qflags " == *" cd "* ]] && marks+="%"
    counts=""
    [ "$qar" != 0 ] && counts=" [${qar}au]"
    query="$qid$marks$counts $qtype? $qname"
    query_ar=""
    [ -n "$udpsize" ] && query_ar=" ar: . OPT UDPsize=$udpsize"
    expect_line 0 "$transport" "$qsize" "$query ($qsize)" "query $qid ($qtype $qname)"
    expect_line 2 "$transport" "$qsize" "$query$query_ar ($qsize)" "query $qid ($qtype $qname)"

    # The response as dig received it.
    id=$(header_field "$d" "$got" 'id: ([0-9]+)')
    [ "$id" = "$qid" ] || fail "dig's response id $id differs from the query's $qid"
    status=$(header_field "$d" "$got" 'status: ([A-Z]+)')
    rflags=$(header_field "$d" "$got" 'flags: ([a-z ]*);')
    an=$(header_field "$d" "$got" 'ANSWER: ([0-9]+)')
    ns=$(header_field "$d" "$got" 'AUTHORITY: ([0-9]+)')
    ar=$(header_field "$d" "$got" 'ADDITIONAL: ([0-9]+)')
    size=$(header_field "$d" "$got" 'MSG SIZE +rcvd: ([0-9]+)')
    rudp=$(sed -n "$got,\$p" "$d" | grep -m1 -o -E 'EDNS: version: 0, flags:[a-z ]*; udp: [0-9]+')
    rmarks=""
    [[ " $rflags " == *" aa "* ]] && rmarks+="*"
    [[ " $rflags " == *" ra "* ]] || rmarks+="-"
    [[ " $rflags " == *" tc "* ]] && rmarks+="|"
    [[ " $rflags " == *" ad "* ]] && rmarks+="\$"
    head="$id$(rcode_text "$status")$rmarks"
    counts=" $an/$ns/$ar"

    answers0=$(section "$d" "$got" ANSWER 0)
    answers1=$(section "$d" "$got" ANSWER 1)
    authority=$(section "$d" "$got" AUTHORITY 1)
    additional=$(section "$d" "$got" ADDITIONAL 1)
    if [ -n "$rudp" ]; then
        opt_text=" . OPT UDPsize=${rudp##* }"
        [[ "$rudp" == *"flags: do"* ]] && opt_text+=" OK"
        additional=${additional:+$additional,}$opt_text
    fi
    vv="$head q: $qtype? $qname$counts$answers1"
    [ -n "$authority" ] && vv+=" ns:$authority"
    [ -n "$additional" ] && vv+=" ar:$additional"

    what="response $id ($qtype $qname, $status)"
    expect_line 0 "$transport" "$size" "$head$counts$answers0 ($size)" "$what"
    expect_line 1 "$transport" "$size" "$head$counts$answers1 ($size)" "$what"
    expect_line 2 "$transport" "$size" "$vv ($size)" "$what"

    # -vvv adds each record's TTL, one hour for this zone.
    if [ "$qname $qtype" = "host.example.test. A" ]; then
        grep -q -E "^host\.example\.test\.[[:space:]]+3600[[:space:]]+IN[[:space:]]+A[[:space:]]+192\.0\.2\.10$" "$d" ||
            fail "dig did not report a one-hour TTL for host.example.test"
        expect_line 3 "$transport" "$size" \
            "$head q: A? host.example.test.$counts host.example.test. [1h] A 192.0.2.10${additional:+ ar:$additional} ($size)" \
            "$what"
    fi
done

# Every DNS query and response was captured and printed: nine of each per
# transport.
printed=$(grep -c -E ' > 192\.0\.2\.2\.53: .*\? ' "$work/out.0")
[ "$printed" -eq $n ] || fail "$printed queries printed, $n sent"
[ "$(grep -c -F '[|domain]' "$work/out.2")" -eq 0 ] || fail "a message printed as truncated"

if [ $failures -ne 0 ]; then
    echo "--- printed at -vv:"
    grep -E "[0-9]+/[0-9]+/[0-9]+|\? " "$work/out.2"
    exit 1
fi
echo "dns_live: ok ($n exchanges)"
