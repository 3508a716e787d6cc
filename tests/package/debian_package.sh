#!/usr/bin/env bash
# The Debian package on this machine: built from a copy of the source tree
# with dpkg-buildpackage, checked by lintian, installed with apt with the
# debconf question answered no, switched to yes and back with
# dpkg-reconfigure, and purged.  With yes an unprivileged member of the
# pacsift group captures on a veth in a network namespace and holds no
# capability while it does, and a user outside the group cannot run the
# program; with no the same member is refused by the library.  Purging
# removes the group.  Everything made here is removed on every exit.
set -u
: "${PACSIFT_SOURCE_DIR:?}"

[ "$(id -u)" -eq 0 ] || { echo "needs root"; exit 77; }
for tool in dpkg-buildpackage apt-get debconf-set-selections dpkg-reconfigure setpriv getcap ip ping useradd; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
if dpkg-query -W -f='${Status}' pacsift 2>/dev/null | grep -q 'install ok'; then
    echo "FAIL: a pacsift package is installed already; this test installs and purges its own"
    exit 1
fi

tag=ps-pkg-$$
member=$tag-m
outsider=$tag-o
ns_a=$tag-a
ns_b=$tag-b
program=/usr/bin/pacsift
work=$(mktemp -d)
capture_pid=""
group_before=$(getent group pacsift >/dev/null && echo yes || echo no)

cleanup() {
    # A user is removed only once no process of it runs.
    [ -n "$capture_pid" ] && kill "$capture_pid" 2>/dev/null && wait "$capture_pid" 2>/dev/null
    if dpkg-query -W -f='${Status}' pacsift 2>/dev/null | grep -q 'ok'; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq pacsift >/dev/null 2>&1
    fi
    echo "pacsift pacsift/group-capture boolean false" | debconf-set-selections 2>/dev/null
    echo PURGE | debconf-communicate pacsift >/dev/null 2>&1
    dpkg-statoverride --list "$program" >/dev/null 2>&1 && dpkg-statoverride --remove "$program"
    userdel "$member" 2>/dev/null
    userdel "$outsider" 2>/dev/null
    [ "$group_before" = no ] && getent group pacsift >/dev/null && groupdel pacsift
    ip netns del "$ns_a" 2>/dev/null
    ip netns del "$ns_b" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for f in "$work"/*.log "$work"/*.err; do
        [ -s "$f" ] || continue
        echo "--- $f:"
        tail -30 "$f"
    done
    exit 1
}

# Build from the files of the source tree (not its build folders).
mkdir "$work/src"
if git -C "$PACSIFT_SOURCE_DIR" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$PACSIFT_SOURCE_DIR" ls-files -z --cached --others --exclude-standard |
        (cd "$PACSIFT_SOURCE_DIR" && tar --null -T - -cf -) | tar -xf - -C "$work/src"
else
    tar -C "$PACSIFT_SOURCE_DIR" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$work/src"
fi
(cd "$work/src" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -b -Pnocheck) \
    >"$work/build.log" 2>&1 || fail "dpkg-buildpackage"
deb=$(ls "$work"/pacsift_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package built"
if command -v lintian >/dev/null; then
    lintian --fail-on error "$work"/pacsift_*.changes >"$work/lintian.log" 2>&1 || fail "lintian reports errors"
fi
dpkg-deb --field "$deb" Depends | grep -q 'libpcap0.8' || fail "no dependency on libpcap from shlibs"

# mode_of: "owner:group mode capabilities"
mode_of() {
    printf '%s %s\n' "$(stat -c '%U:%G %a' "$program")" "$(getcap "$program" | awk '{ print $2 }')"
}
reconfigure() {
    echo "pacsift pacsift/group-capture boolean $1" | debconf-set-selections
    DEBIAN_FRONTEND=noninteractive dpkg-reconfigure pacsift >"$work/reconfigure.log" 2>&1 ||
        fail "dpkg-reconfigure with $1"
}

# Answer no at installation: only root captures.
echo "pacsift pacsift/group-capture boolean false" | debconf-set-selections
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >"$work/install.log" 2>&1 || fail "apt-get install"
[ "$(mode_of)" = "root:root 755 " ] || fail "answered no: $(mode_of)"
[ -f /usr/share/man/man1/pacsift.1.gz ] || fail "no manual page installed"
if command -v man >/dev/null; then
    MANWIDTH=80 man pacsift 2>"$work/man.err" | grep -q "^SYNOPSIS" || fail "man pacsift shows no page"
fi
[ -f /usr/share/bash-completion/completions/pacsift ] || fail "no bash completion installed"
[ -f /usr/share/zsh/vendor-completions/_pacsift ] || fail "no zsh completion installed"
"$program" -n -r "$PACSIFT_SOURCE_DIR/samples/sample.pcap" 2>/dev/null | grep -q 'ICMP echo request' ||
    fail "the installed program does not read the sample"

# Answer yes: the group, root:pacsift 0750 and the capabilities.
reconfigure true
getent group pacsift >/dev/null || fail "answered yes: no pacsift group"
[ "$(mode_of)" = "root:pacsift 750 cap_net_admin,cap_net_raw=eip" ] || fail "answered yes: $(mode_of)"

useradd --system --no-create-home --shell /usr/sbin/nologin --groups pacsift "$member" || fail "useradd"
useradd --system --no-create-home --shell /usr/sbin/nologin "$outsider" || fail "useradd"

ip netns add "$ns_a" || fail "ip netns add"
ip netns add "$ns_b" || fail "ip netns add"
ip -n "$ns_a" link add va type veth peer name vb netns "$ns_b" || fail "veth pair"
ip -n "$ns_a" addr add 10.78.0.1/24 dev va
ip -n "$ns_b" addr add 10.78.0.2/24 dev vb
ip -n "$ns_a" link set va up
ip -n "$ns_b" link set vb up

# as <user> <args...>: runs the installed program as that user, with that
# user's groups, in the first namespace.  setpriv keeps root's capabilities
# up to its exec, which would let it run a program its user may not, so a
# shell without any comes between, as the user's own shell would.  ip,
# setpriv and the shell all exec: $! of a background job is the program.
as_user() {
    run_as=(ip netns exec "$ns_a" setpriv --reuid="$1" --regid="$(id -g "$1")" --init-groups --
        sh -c 'exec "$0" "$@"' "$program")
}

as_user "$member"
"${run_as[@]}" -i va -n -l -c 3 icmp >"$work/capture.out" 2>"$work/capture.err" &
capture_pid=$!
for _ in $(seq 50); do
    grep -q "listening on" "$work/capture.err" && break
    kill -0 "$capture_pid" 2>/dev/null || fail "the member's capture ended early"
    sleep 0.1
done
grep -q "listening on va" "$work/capture.err" || fail "the member's capture did not start"
for set in CapEff CapPrm CapAmb; do
    value=$(awk -v k="$set:" '$1 == k { print $2 }' "/proc/$capture_pid/status")
    [ "$value" = 0000000000000000 ] || fail "$set is '$value' while the member captures"
done
ip netns exec "$ns_b" ping -c 5 -i 0.2 -W 1 10.78.0.1 >/dev/null 2>&1
for _ in $(seq 50); do
    kill -0 "$capture_pid" 2>/dev/null || break
    sleep 0.1
done
wait "$capture_pid"
rc=$?
capture_pid=""
[ "$rc" -eq 0 ] || fail "the member's capture ended with status $rc"
[ "$(grep -c 'IP 10.78.0.2 > 10.78.0.1: ICMP echo request' "$work/capture.out")" -ge 1 ] ||
    fail "the member's capture printed no echo request"

as_user "$outsider"
"${run_as[@]}" -i va -n -c 1 >/dev/null 2>"$work/outsider.err"
rc=$?
[ "$rc" -eq 126 ] && grep -q "Permission denied" "$work/outsider.err" ||
    fail "a user outside the group ran the program (status $rc)"

# An owner and mode of the administrator's are kept, and a program that
# every user may run gets no capabilities.
dpkg-statoverride --remove "$program"
dpkg-statoverride --update --add root root 0755 "$program"
reconfigure true
[ "$(mode_of)" = "root:root 755 " ] || fail "capabilities on a program everyone may run: $(mode_of)"
grep -q "executable by every user" "$work/reconfigure.log" || fail "no message about the mode"
dpkg-statoverride --remove "$program"
reconfigure true
[ "$(mode_of)" = "root:pacsift 750 cap_net_admin,cap_net_raw=eip" ] || fail "yes again: $(mode_of)"

# Back to no: the member is refused by the library.
reconfigure false
[ "$(mode_of)" = "root:root 755 " ] || fail "answered no again: $(mode_of)"
as_user "$member"
"${run_as[@]}" -i va -n -c 1 >/dev/null 2>"$work/refused.err"
rc=$?
[ "$rc" -eq 1 ] && grep -q "permission" "$work/refused.err" ||
    fail "the member captured after the answer no (status $rc)"

# Purge: the program, the group and the answer go.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q pacsift >"$work/purge.log" 2>&1 || fail "apt-get purge"
[ ! -e "$program" ] || fail "$program is still there after purge"
getent group pacsift >/dev/null && fail "the pacsift group is still there after purge"
dpkg-statoverride --list "$program" >/dev/null && fail "a stat override is left after purge"
echo "ok"
