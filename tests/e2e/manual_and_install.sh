#!/usr/bin/env bash
# The manual page is free of mdoc and roff warnings and renders through
# man(1) without a complaint; the install target puts the program, the page
# and the bash completion in their places under a prefix.
set -u
: "${PACSIFT_SOURCE_DIR:?}" "${PACSIFT_BUILD_DIR:?}"

page=$PACSIFT_SOURCE_DIR/doc/pacsift.1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if command -v mandoc >/dev/null; then
    mandoc -T lint -W warning "$page" >"$work/lint" 2>&1 || fail "mandoc -T lint: $(cat "$work/lint")"
    [ -s "$work/lint" ] && fail "mandoc -T lint: $(cat "$work/lint")"
fi
if command -v groff >/dev/null; then
    groff -ww -z -mandoc "$page" >"$work/groff" 2>&1 || fail "groff failed"
    [ -s "$work/groff" ] && fail "groff -ww: $(cat "$work/groff")"
fi
if command -v man >/dev/null; then
    MANWIDTH=80 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man -l failed"
    [ -s "$work/man.err" ] && fail "man -l: $(cat "$work/man.err")"
    grep -q "^SYNOPSIS" "$work/man.txt" || fail "man -l rendered no SYNOPSIS"
fi

cmake --install "$PACSIFT_BUILD_DIR" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$work/install.log")"
for f in bin/pacsift share/man/man1/pacsift.1 share/bash-completion/completions/pacsift \
    share/zsh/site-functions/_pacsift; do
    [ -f "$work/prefix/$f" ] || fail "not installed: $f"
done
[ -x "$work/prefix/bin/pacsift" ] && "$work/prefix/bin/pacsift" --version 2>&1 | grep -q "^pacsift version" ||
    fail "the installed program does not run"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
