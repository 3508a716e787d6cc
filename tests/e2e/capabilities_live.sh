#!/usr/bin/env bash
# Capture without root: a copy of the binary carrying the file capabilities
# cap_net_raw and cap_net_admin, run by an unprivileged user, opens a veth
# device, then holds no capability at all while it prints (CapEff, CapPrm,
# CapInh and CapAmb all zero in /proc/PID/status); reading a capture file it
# holds none from the start.  Without the capabilities the same user is
# refused.
set -u
: "${PACSIFT:?}" "${PACSIFT_SOURCE_DIR:?}"

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
for tool in ip ping setcap setpriv useradd; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }
done
. "$(dirname "$0")/lib/common.sh"

netns_init "ps-cap-$$"
user="ps-cap-$$"
# A user is removed only once no process of it runs.
register_cleanup 'wait 2>/dev/null; userdel "$user" 2>/dev/null'
useradd --system --no-create-home --shell /usr/sbin/nologin "$user" || exit 77
uid=$(id -u "$user")
gid=$(id -g "$user")

# File capabilities count only where set-id programs do.
if command -v findmnt >/dev/null && findmnt -no OPTIONS -T "$work" | tr , '\n' | grep -qx nosuid; then
    echo "$work is on a nosuid file system"
    exit 77
fi
chmod 755 "$work"
cp "$PACSIFT" "$work/pacsift"
chmod 755 "$work/pacsift"
setcap cap_net_raw,cap_net_admin=eip "$work/pacsift" || { echo "file system refuses capabilities"; exit 77; }

netns_pair
netns_addr 10.77.0.1 10.77.0.2
netns_up

as_user() {
    ip netns exec "$ns_a" setpriv --reuid="$uid" --regid="$gid" --clear-groups -- "$@"
}

# ip netns exec and setpriv both exec: $! is the capture itself.
ip netns exec "$ns_a" setpriv --reuid="$uid" --regid="$gid" --clear-groups -- \
    "$work/pacsift" -i va -n -l -c 3 icmp >"$work/out.txt" 2>"$work/capture.err" &
capture_pid=$!
wait_for_banner || fail "no listening banner"

# holds_nothing <pid> <what>: every capability set of the process is empty
# and it runs as the user.
holds_nothing() {
    local status set value
    status=$(cat "/proc/$1/status")
    for set in CapEff CapPrm CapInh CapAmb; do
        value=$(awk -v k="$set:" '$1 == k { print $2 }' <<<"$status")
        [ "$value" = 0000000000000000 ] || fail "$set is '$value' $2"
    done
    value=$(awk '$1 == "Uid:" { print $2 }' <<<"$status")
    [ "$value" = "$uid" ] || fail "runs as uid $value, not $uid, $2"
}
holds_nothing "$capture_pid" "while capturing"

ip netns exec "$ns_b" ping -c 5 -i 0.2 -W 1 10.77.0.1 >/dev/null 2>&1
wait_for_exit || fail "the capture did not end after 3 packets"
wait "$capture_pid"
rc=$?
capture_pid=""
[ "$rc" -eq 0 ] || fail "exit status $rc"
[ "$(grep -c 'IP 10.77.0.2 > 10.77.0.1: ICMP echo request' "$work/out.txt")" -ge 1 ] ||
    fail "no echo request printed"
[ "$(wc -l <"$work/out.txt")" -eq 3 ] || fail "not three packets"

# Reading a capture file: the capabilities are gone before it is opened.
# The file is a pipe that nobody writes yet, so opening it blocks: the
# process must have given them up by then.
mkfifo "$work/pipe"
chmod 644 "$work/pipe"
ip netns exec "$ns_a" setpriv --reuid="$uid" --regid="$gid" --clear-groups -- \
    "$work/pacsift" -n -r "$work/pipe" >"$work/out.txt" 2>"$work/capture.err" &
capture_pid=$!
for _ in $(seq 50); do
    [ "$(awk '$1 == "CapEff:" { print $2 }' "/proc/$capture_pid/status")" = 0000000000000000 ] && break
    sleep 0.1
done
holds_nothing "$capture_pid" "while opening a file"
grep -q "reading from file" "$work/capture.err" && fail "the file was open before the writer came"
exec 3>"$work/pipe"
cat "$PACSIFT_SOURCE_DIR/samples/sample.pcap" >&3
exec 3>&-
wait_for_exit || fail "reading the pipe did not end"
wait "$capture_pid"
rc=$?
capture_pid=""
[ "$rc" -eq 0 ] || fail "exit status $rc reading the file"
expected=$("$PACSIFT" -n -r "$PACSIFT_SOURCE_DIR/samples/sample.pcap" 2>/dev/null | wc -l)
[ "$(wc -l <"$work/out.txt")" -eq "$expected" ] || fail "not every packet of the sample printed"

# The same user without the capabilities: the library's refusal, status 1.
setcap -r "$work/pacsift"
as_user "$work/pacsift" -i va -n -c 1 >"$work/out.txt" 2>"$work/capture.err"
rc=$?
[ "$rc" -eq 1 ] || fail "exit status $rc without capabilities"
grep -q "permission" "$work/capture.err" || fail "no permission message"
echo "ok"
