#!/usr/bin/env bash
# The zsh completion, driven through a real interactive zsh on a pseudo
# terminal: each line is typed with a Tab, then a key bound to a widget
# prints the edited line, which must be the line completed.
set -u
: "${PACSIFT:?}" "${PACSIFT_SOURCE_DIR:?}"
command -v zsh >/dev/null || { echo "needs zsh"; exit 77; }
zsh -f -c 'zmodload zsh/zpty' 2>/dev/null || { echo "needs zsh/zpty"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/fn" "$work/bin" "$work/dir"
cp "$PACSIFT_SOURCE_DIR/completion/_pacsift" "$work/fn/"
ln -s "$PACSIFT" "$work/bin/pacsift"
touch "$work/dir/trace.pcap"

cat >"$work/drive.zsh" <<'ZSH'
# drive.zsh <function dir> <program dir> <line>...: prints each completed line.
zmodload zsh/zpty || exit 3
fndir=$1 progdir=$2
shift 2
zpty z env -i HOME=$HOME TERM=dumb PATH=$progdir:/usr/sbin:/usr/bin:/sbin:/bin zsh -f -i
zpty -w z "PS1=''; fpath=($fndir \$fpath); autoload -U compinit; compinit -u -D"
zpty -w z 'show-buffer() { zle -I; print -r -- "BUF<$BUFFER>"; BUFFER=; }; zle -N show-buffer; bindkey "^B" show-buffer; print READY'
out=
while zpty -r z chunk; do out+=$chunk; [[ $out == *READY* ]] && break; done
for line in "$@"; do
  zpty -w -n z "$line"$'\t\x02'
  out=
  while zpty -r z chunk; do
    out+=$chunk
    [[ $out == *BUF\<*\>* ]] && break
  done
  print -r -- "${${out##*BUF<}%%>*}"
done
zpty -d z
ZSH

# Each row: the typed line, then the line after the Tab.
cases=(
    "pacsift --vers" "pacsift --version "
    "pacsift --time-stamp-prec" "pacsift --time-stamp-precision="
    "pacsift --time-stamp-precision=n" "pacsift --time-stamp-precision=nano "
    "pacsift -T qu" "pacsift -T quic "
    "pacsift -Q ino" "pacsift -Q inout "
    "pacsift -i lo" "pacsift -i lo "
    "pacsift -i lo -j ho" "pacsift -i lo -j host "
    "pacsift -nr tra" "pacsift -nr trace.pcap "
    "pacsift -Z roo" "pacsift -Z root "
    "pacsift -n --immed" "pacsift -n --immediate-mode "
)
typed=()
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    typed+=("${cases[i]}")
done
(cd "$work/dir" && timeout 30 zsh -f "$work/drive.zsh" "$work/fn" "$work/bin" "${typed[@]}") >"$work/got" 2>&1 ||
    { echo "FAIL: zsh did not complete the lines"; cat "$work/got"; exit 1; }
failures=0
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    got=$(sed -n "$((i / 2 + 1))p" "$work/got")
    if [ "$got" != "${cases[i + 1]}" ]; then
        echo "FAIL: '${cases[i]}' completed to '$got', not '${cases[i + 1]}'"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || exit 1
echo "ok"
