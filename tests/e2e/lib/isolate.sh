# Runs the rest of the sourcing script in a network namespace of its own,
# where nothing but a loopback interface exists, with an /etc/hosts and an
# /etc/resolv.conf of its own: without -n pacsift looks up the names of the
# addresses it prints, and those look-ups must stay on this machine and
# give the same answers everywhere.
# Sourced first thing, before the script does anything:
#   . "$(dirname "$0")/lib/isolate.sh"
if [ -z "${PACSIFT_ISOLATED:-}" ]; then
    export PACSIFT_ISOLATED=1
    if [ "$(id -u)" -eq 0 ]; then
        exec unshare --net --mount bash "$0" "$@"
    fi
    unshare --map-root-user --net --mount true 2>/dev/null || {
        echo "no private network namespace for this user"
        exit 77
    }
    exec unshare --map-root-user --net --mount bash "$0" "$@"
fi
ip link set lo up 2>/dev/null
_isolate_dir=$(mktemp -d)
printf '127.0.0.1\tlocalhost\n::1\tlocalhost\n' >"$_isolate_dir/hosts"
# A resolver on the namespace's own loopback, where nothing answers: a
# query fails at once instead of waiting.
printf 'nameserver 127.0.0.1\noptions timeout:1 attempts:1\n' >"$_isolate_dir/resolv.conf"
mount --bind "$_isolate_dir/hosts" /etc/hosts || exit 1
[ -e /etc/resolv.conf ] && { mount --bind "$_isolate_dir/resolv.conf" /etc/resolv.conf || exit 1; }
rm -rf "$_isolate_dir"
unset _isolate_dir
