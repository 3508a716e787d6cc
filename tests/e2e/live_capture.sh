#!/usr/bin/env bash
# Live capture on a veth pair whose far end lives in a network namespace,
# with pings across the pair: -c, a stop by SIGINT, SIGUSR1 statistics,
# -v -w progress, and -Z giving up root.
set -u
: "${PACSIFT:?}"

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
command -v ip >/dev/null && command -v ping >/dev/null || { echo "needs ip and ping"; exit 77; }

tag=$$
ns="psl$tag"
near="psa$tag"
far="psb$tag"
near_ip=10.213.$((tag % 250)).1
far_ip=10.213.$((tag % 250)).2
work=$(mktemp -d)
pids=()

cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    ip link del "$near" 2>/dev/null
    ip netns del "$ns" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

ip netns add "$ns" || exit 77
ip link add "$near" type veth peer name "$far" netns "$ns" || exit 77
ip addr add "$near_ip/24" dev "$near"
ip link set "$near" up
ip -n "$ns" addr add "$far_ip/24" dev "$far"
ip -n "$ns" link set "$far" up
ping -c 1 -W 2 "$far_ip" >/dev/null || { echo "no path across the veth pair"; exit 1; }

ping -i 0.1 "$far_ip" >/dev/null 2>&1 &
pids+=($!)

ln -s "$PACSIFT" "$work/pacsift"
bin="$work/pacsift"
cd "$work" || exit 1

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

listening="listening on $near, link-type EN10MB (Ethernet), capture size 262144 bytes"
suppressed="pacsift: verbose output suppressed, use -v or -vv for full protocol decode"
stats_re='^[0-9]+ packets? captured
[0-9]+ packets? received by filter
[0-9]+ packets? dropped by kernel$'
oneline_re='^pacsift: [0-9]+ packets? captured, [0-9]+ packets? received by filter, [0-9]+ packets? dropped by kernel$'

# Waits up to $2 tenths of a second for file $1 to hold at least $3 lines.
# A signal must wait for the banner: the handlers are installed just before
# it, and a background job of this script starts with SIGINT ignored.
wait_lines() {
    local i
    for ((i = 0; i < $2; i++)); do
        [ "$(wc -l <"$1")" -ge "$3" ] && return 0
        sleep 0.1
    done
    return 1
}

# -c: N packet lines, the banner, the statistics one item per line, status 0.
timeout 20 "$bin" -i "$near" -c 4 icmp >out 2>err
rc=$?
[ "$rc" -eq 0 ] || fail "-c 4: status $rc"
[ "$(wc -l <out)" -eq 4 ] || fail "-c 4: $(wc -l <out) lines"
grep -q "IP $near_ip > $far_ip" out || fail "-c 4: no echo request line: $(head -1 out)"
[ "$(sed -n 1p err)" = "$suppressed" ] || fail "-c 4: banner 1 [$(sed -n 1p err)]"
[ "$(sed -n 2p err)" = "$listening" ] || fail "-c 4: banner 2 [$(sed -n 2p err)]"
[[ $(tail -n +3 err) =~ $stats_re ]] || fail "-c 4: statistics [$(tail -n +3 err)]"
[ "$(sed -n 3p err)" = "4 packets captured" ] || fail "-c 4: count [$(sed -n 3p err)]"
[ "$(wc -l <err)" -eq 5 ] || fail "-c 4: stderr has $(wc -l <err) lines"

# -c 1 takes the singular.
timeout 20 "$bin" -i "$near" -c 1 -v icmp >out 2>err
[ "$(sed -n 1p err)" = "pacsift: $listening" ] || fail "-v banner [$(sed -n 1p err)]"
[ "$(sed -n 2p err)" = "1 packet captured" ] || fail "-c 1: [$(sed -n 2p err)]"

# -y sets the link type and says so before the banner.
timeout 20 "$bin" -i "$near" -y EN10MB -c 1 icmp >out 2>err
[ "$(sed -n 1,2p err)" = "pacsift: data link type EN10MB
$suppressed" ] || fail "-y: [$(sed -n 1,2p err)]"

# No -c (-l so that lines show at once): SIGUSR1 prints one line and the
# capture goes on; SIGINT ends it with one blank line after the last packet,
# the statistics, and status 0.
"$bin" -i "$near" -l --immediate-mode icmp >out 2>err &
cap=$!
pids+=($cap)
wait_lines out 300 3 || fail "no packets before SIGUSR1"
kill -USR1 "$cap"
wait_lines err 100 3 || fail "no SIGUSR1 statistics"
before=$(wc -l <out)
[[ $(sed -n 3p err) =~ $oneline_re ]] || fail "SIGUSR1 line [$(sed -n 3p err)]"
wait_lines out 300 $((before + 3)) || fail "capture stopped after SIGUSR1"
kill -0 "$cap" 2>/dev/null || fail "SIGUSR1 ended the capture"
kill -INT "$cap"
wait "$cap"
rc=$?
[ "$rc" -eq 0 ] || fail "SIGINT: status $rc"
[ -z "$(tail -1 out)" ] || fail "SIGINT: no blank line at the end of the output"
[ "$(tail -n +2 out | grep -c '^$')" -eq 1 ] || fail "SIGINT: blank lines: $(grep -c '^$' out)"
[ "$(sed -n 1,2p err)" = "$suppressed
$listening" ] || fail "SIGINT: banner [$(sed -n 1,2p err)]"
[[ $(tail -n 3 err) =~ $stats_re ]] || fail "SIGINT: statistics [$(tail -n 3 err)]"
[ "$(wc -l <err)" -eq 6 ] || fail "SIGINT: stderr has $(wc -l <err) lines"
lines=$(grep -vc '^$' out)
[ "$(tail -n 3 err | head -1)" = "$lines packets captured" ] ||
    fail "SIGINT: captured count [$(tail -n 3 err | head -1)] vs $lines lines"

# SIGHUP ends the run like SIGINT, unless it was ignored when the program
# started: then it stays ignored.
"$bin" -i "$near" -l icmp >out 2>err &
cap=$!
pids+=($cap)
wait_lines err 300 2
kill -HUP "$cap"
wait "$cap"
rc=$?
[ "$rc" -eq 0 ] || fail "SIGHUP: status $rc"
[[ $(tail -n 3 err) =~ $stats_re ]] || fail "SIGHUP: statistics [$(tail -n 3 err)]"
(trap '' HUP; exec "$bin" -i "$near" -l icmp) >out 2>err &
cap=$!
pids+=($cap)
wait_lines err 300 2
kill -HUP "$cap"
sleep 0.5
kill -0 "$cap" 2>/dev/null || fail "an ignored SIGHUP ended the run"
kill -INT "$cap"
wait "$cap"
[ $? -eq 0 ] || fail "SIGINT after an ignored SIGHUP: status"

# -v -w: once a second "Got N\r" on standard error; SIGTERM ends the run.
"$bin" -i "$near" -v -w live.pcap icmp >out 2>err &
cap=$!
pids+=($cap)
wait_lines err 300 1
sleep 2.5
kill -TERM "$cap"
wait "$cap"
rc=$?
[ "$rc" -eq 0 ] || fail "-v -w: status $rc"
[ ! -s out ] || fail "-v -w: printed on standard output"
grep -q $'Got [0-9]*\r' err || fail "-v -w: no progress count"
[ "$(sed -n 1p err | tr -d '\r' | sed 's/Got [0-9]*//g')" = "pacsift: $listening" ] || fail "-v -w banner [$(sed -n 1p err)]"
"$bin" -r live.pcap >out 2>/dev/null
[ "$(wc -l <out)" -ge 10 ] || fail "-w: $(wc -l <out) packets written"

# -Z nobody: the process runs as nobody after opening the device...
"$bin" -i "$near" -Z nobody icmp >out 2>err &
cap=$!
pids+=($cap)
wait_lines err 300 3
uid_line=$(grep '^Uid:' "/proc/$cap/status")
gid_line=$(grep '^Gid:' "/proc/$cap/status")
nobody_uid=$(id -u nobody)
nobody_gid=$(id -g nobody)
[ "$(echo $uid_line)" = "Uid: $nobody_uid $nobody_uid $nobody_uid $nobody_uid" ] || fail "-Z: [$uid_line]"
[ "$(echo $gid_line)" = "Gid: $nobody_gid $nobody_gid $nobody_gid $nobody_gid" ] || fail "-Z: [$gid_line]"
grep -Eq "^Groups:[[:space:]]*($nobody_gid)?[[:space:]]*$" "/proc/$cap/status" ||
    fail "-Z: supplementary groups kept: $(grep '^Groups:' "/proc/$cap/status")"
kill -INT "$cap"
wait "$cap"
[ $? -eq 0 ] || fail "-Z: status"
[ "$(sed -n 1p err)" = "dropped privs to nobody" ] || fail "-Z: [$(sed -n 1p err)]"
# ...so it can no longer create a file where only root may write.
mkdir -m 700 rootonly
timeout 20 "$bin" -i "$near" -Z nobody -w rootonly/x.pcap -c 1 >out 2>err
rc=$?
[ "$rc" -eq 1 ] || fail "-Z -w into a root-only directory: status $rc"
[ ! -e rootonly/x.pcap ] || fail "-Z -w: file created as root"
grep -q '^pacsift: .*Permission denied' err || fail "-Z -w: [$(cat err)]"

# -Q in: only packets arriving on the interface, so echo replies, no requests.
timeout 20 "$bin" -i "$near" -Q in -c 3 icmp >out 2>/dev/null
[ "$(wc -l <out)" -eq 3 ] || fail "-Q in: $(wc -l <out) lines"
grep -q "IP $near_ip > $far_ip" out && fail "-Q in: outgoing packets captured"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"
