# Shared set-up for the live end-to-end scripts: two network namespaces
# joined by a veth pair (va in $ns_a, vb in $ns_b), a scratch directory
# $work, a cleanup on exit, and waits on the capture process.
# Sourced, not run:  . "$(dirname "$0")/lib/common.sh"

capture_pid=""
_cleanup_cmds=()
_fail_extra=()

# netns_init <tag>: names $ns_a=<tag>-a and $ns_b=<tag>-b, makes $work and
# removes the namespaces, $work and a running capture on exit.
netns_init() {
    tag=$1
    ns_a=$tag-a
    ns_b=$tag-b
    work=$(mktemp -d)
    trap _cleanup EXIT
}

# register_cleanup <command>: run <command> (evaluated at exit) after the
# capture is stopped and before the namespaces go.
register_cleanup() {
    _cleanup_cmds+=("$1")
}

_cleanup() {
    [ -n "$capture_pid" ] && kill "$capture_pid" 2>/dev/null
    local c
    for c in "${_cleanup_cmds[@]}"; do
        eval "$c"
    done
    ip netns del "$ns_a" 2>/dev/null
    ip netns del "$ns_b" 2>/dev/null
    rm -rf "$work"
}

# fail_also <label> <file>: fail prints <file> too, under "--- <label>:".
fail_also() {
    _fail_extra+=("$1" "$2")
}

# fail <message>: says what failed, shows what was printed and the
# capture's stderr (and files added by fail_also), and exits 1.
fail() {
    echo "FAIL: $*"
    echo "--- printed:"
    cat "$work/out.txt" 2>/dev/null
    echo "--- capture stderr:"
    cat "$work/capture.err" 2>/dev/null
    local i
    for ((i = 0; i < ${#_fail_extra[@]}; i += 2)); do
        echo "--- ${_fail_extra[i]}:"
        cat "${_fail_extra[i + 1]}" 2>/dev/null
    done
    exit 1
}

# netns_pair: creates $ns_a and $ns_b and the veth pair va/vb between
# them; skips the test (exit 77) where that is not possible.
netns_pair() {
    ip netns add "$ns_a" || exit 77
    ip netns add "$ns_b" || exit 77
    ip -n "$ns_a" link add va type veth peer name vb netns "$ns_b" || exit 77
}

# netns_addr <a> <b> [<a6> <b6>]: IPv4 /24 addresses on va and vb, and
# IPv6 /64 ones without duplicate address detection.
netns_addr() {
    ip -n "$ns_a" addr add "$1/24" dev va
    ip -n "$ns_b" addr add "$2/24" dev vb
    if [ $# -ge 4 ]; then
        ip -n "$ns_a" addr add "$3/64" dev va nodad
        ip -n "$ns_b" addr add "$4/64" dev vb nodad
    fi
}

# netns_up [<link options>]: loopback, va and vb up.
netns_up() {
    local ns
    for ns in "$ns_a" "$ns_b"; do
        ip -n "$ns" link set lo up
    done
    ip -n "$ns_a" link set va "$@" up
    ip -n "$ns_b" link set vb "$@" up
}

# wait_for_banner [<errfile> [<pid>]]: waits up to 5 s for the capture's
# "listening on" banner; fails if the capture ends first.  Returns 1 if
# the banner did not come.
wait_for_banner() {
    local err=${1:-$work/capture.err} pid=${2:-$capture_pid}
    for _ in $(seq 50); do
        grep -q "listening on" "$err" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || fail "the capture ended early"
        sleep 0.1
    done
    grep -q "listening on" "$err" 2>/dev/null
}

# wait_for_exit [<pid> [<tenths of a second>]]: waits (5 s by default) for
# the process to end; returns 1 if it still runs.
wait_for_exit() {
    local pid=${1:-$capture_pid} tries=${2:-50}
    for _ in $(seq "$tries"); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    ! kill -0 "$pid" 2>/dev/null
}
