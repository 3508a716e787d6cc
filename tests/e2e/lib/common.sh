# Shared set-up for the live end-to-end scripts: network namespaces joined
# by a veth pair (by default va in $ns_a, vb in $ns_b), a scratch directory
# $work, a cleanup on exit, and waits on the capture process.
# Sourced, not run:  . "$(dirname "$0")/lib/common.sh"

capture_pid=""
_cleanup_cmds=()
_fail_extra=()
_netns=()
_pair=()

# netns_init <tag>: names $ns_a=<tag>-a and $ns_b=<tag>-b, makes $work and
# removes the namespaces made by netns_add, $work and a running capture on
# exit.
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
    local ns
    for ns in "${_netns[@]}"; do
        ip netns del "$ns" 2>/dev/null
    done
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

# netns_add <ns>: creates a namespace, removed on exit; skips the test
# (exit 77) where that is not possible.
netns_add() {
    _netns+=("$1")
    ip netns add "$1" || exit 77
}

# netns_pair [<ns1> <if1> <ns2> <if2>]: creates both namespaces and the
# veth pair <if1>/<if2> between them (by default $ns_a va, $ns_b vb).
# netns_addr and netns_up act on the last pair made.
netns_pair() {
    _pair=("${1:-$ns_a}" "${2:-va}" "${3:-$ns_b}" "${4:-vb}")
    netns_add "${_pair[0]}"
    netns_add "${_pair[2]}"
    ip -n "${_pair[0]}" link add "${_pair[1]}" type veth peer name "${_pair[3]}" netns "${_pair[2]}" || exit 77
}

# netns_addr <a> <b> [<a6> <b6>]: IPv4 /24 addresses on the two ends, and
# IPv6 /64 ones without duplicate address detection.
netns_addr() {
    ip -n "${_pair[0]}" addr add "$1/24" dev "${_pair[1]}"
    ip -n "${_pair[2]}" addr add "$2/24" dev "${_pair[3]}"
    if [ $# -ge 4 ]; then
        ip -n "${_pair[0]}" addr add "$3/64" dev "${_pair[1]}" nodad
        ip -n "${_pair[2]}" addr add "$4/64" dev "${_pair[3]}" nodad
    fi
}

# netns_lo_up: loopback up in both namespaces of the pair.
netns_lo_up() {
    ip -n "${_pair[0]}" link set lo up
    ip -n "${_pair[2]}" link set lo up
}

# netns_up [<link options>]: loopback and both ends up.
netns_up() {
    netns_lo_up
    ip -n "${_pair[0]}" link set "${_pair[1]}" "$@" up
    ip -n "${_pair[2]}" link set "${_pair[3]}" "$@" up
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
