#!/usr/bin/env bash
# The bash completion function, driven as bash drives it (COMP_WORDS and
# COMP_CWORD set, _pacsift called, COMPREPLY read), with the bash-completion
# package's helpers loaded when it is installed and without them.
set -u
: "${PACSIFT:?}" "${PACSIFT_SOURCE_DIR:?}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/dir"
touch "$work/dir/trace.pcap" "$work/dir/trace2.pcap" "$work/dir/other.txt"
ln -s "$PACSIFT" "$work/pacsift"

# run_case <with helpers: 0|1> <expected candidates, sorted, one line> <words...>
# The last word is the one being completed.
failures=0
run_case() {
    local helpers=$1 expected=$2
    shift 2
    local got
    got=$(cd "$work/dir" && env -i HOME="$work" PATH="/usr/sbin:/usr/bin:/sbin:/bin" bash --norc --noprofile -c '
        helpers=$1 completion=$2
        shift 2
        if [ "$helpers" = 1 ]; then
            . /usr/share/bash-completion/bash_completion || exit 3
        fi
        . "$completion"
        COMP_WORDS=("$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        _pacsift
        printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "
    ' _ "$helpers" "$PACSIFT_SOURCE_DIR/completion/pacsift.bash" "$@")
    if [ "$got" != "$expected" ]; then
        echo "FAIL (helpers $helpers): $*"
        echo "  expected: $expected"
        echo "  got:      $got"
        failures=$((failures + 1))
    fi
}

modes=(0)
[ -r /usr/share/bash-completion/bash_completion ] && modes+=(1)
p=$work/pacsift
for h in "${modes[@]}"; do
    run_case "$h" "--time-stamp-precision= --time-stamp-type=" "$p" -n --time-stamp-
    run_case "$h" "--version" "$p" --vers
    run_case "$h" "micro nano" "$p" --time-stamp-precision =
    run_case "$h" "nano" "$p" --time-stamp-precision = n
    run_case "$h" "micro" "$p" --time-stamp-precision m
    run_case "$h" "radius rpc rtcp rtp" "$p" -T r
    run_case "$h" "in inout" "$p" -Q in
    run_case "$h" "trace.pcap trace2.pcap" "$p" -r tr
    run_case "$h" "trace.pcap trace2.pcap" "$p" -nr tr
    run_case "$h" "other.txt" "$p" -w o
    run_case "$h" "root" "$p" -Z roo
    run_case "$h" "lo" "$p" -i lo
    run_case "$h" "lo" "$p" --interface = lo
    run_case "$h" "host" "$p" -i lo -j h
    run_case "$h" "host" "$p" -nilo -j ""
    run_case "$h" "" "$p" -c ""
    run_case "$h" "--linktype= --list-data-link-types --list-interfaces --list-time-stamp-types" "$p" --li
done
# Data-link types need the device opened: root only.
if [ "$(id -u)" -eq 0 ]; then
    run_case 0 "EN10MB" "$p" -i lo -y ""
    run_case 0 "LINUX_SLL LINUX_SLL2" "$p" --interface=any -y LINUX
fi
[ "$failures" -eq 0 ] || exit 1
echo "ok"
