# bash completion for pacsift
#
# Options; interface names from "pacsift -D"; data-link types from
# "pacsift -L" and time-stamp types from "pacsift -J" for the interface given
# with -i; the -T packet types; the time-stamp precisions; files for -r, -w,
# -F and -V; users for -Z; commands for -z.  Works with the bash-completion
# package's helpers when they are loaded, and without them.

# The program being completed, to ask it for interfaces and types: the
# command word itself when it can be run, else pacsift from PATH.
_pacsift_program()
{
    local prog=${COMP_WORDS[0]}
    prog=${prog/#\~/$HOME}
    if [[ -x $prog && ! -d $prog ]] || type -P "$prog" >/dev/null 2>&1; then
        printf '%s\n' "$prog"
    else
        printf '%s\n' pacsift
    fi
}

# The interface the command line names with -i or --interface, if any.
_pacsift_interface()
{
    local i
    for ((i = 1; i < ${#COMP_WORDS[@]} - 1; i++)); do
        case ${COMP_WORDS[i]} in
        -i | --interface)
            [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))
            printf '%s\n' "${COMP_WORDS[i + 1]}"
            return
            ;;
        --interface=?*)
            printf '%s\n' "${COMP_WORDS[i]#--interface=}"
            return
            ;;
        -[!-]*i*)
            # -i in a cluster of flags, its argument in the same word or the
            # next one: -ni eth0, -nieth0.
            local w=${COMP_WORDS[i]#-}
            [[ ${w%%i*} =~ ^[aAbdDefhHIJKlLnNOpqRStuUvxX#]*$ ]] || continue
            if [[ -n ${w#*i} ]]; then
                printf '%s\n' "${w#*i}"
            else
                printf '%s\n' "${COMP_WORDS[i + 1]}"
            fi
            return
            ;;
        esac
    done
}

# Lines "  NAME (description)" of a -L or -J listing: the names.
_pacsift_listed_names()
{
    local prog iface args=()
    prog=$(_pacsift_program)
    iface=$(_pacsift_interface)
    [[ -n $iface ]] && args=(-i "$iface")
    "$prog" "$1" "${args[@]}" 2>/dev/null | sed -n 's/^  \([^ ]*\) .*/\1/p' | grep -v '^DLT$'
}

_pacsift_files()
{
    if declare -F _filedir >/dev/null; then
        _filedir
    else
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

_pacsift()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    # "--option=value": bash splits the word at "=".
    if [[ $cur == = ]]; then
        cur=""
    elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    # A letter taking an argument at the end of a cluster of flags: -nr file.
    if [[ $prev == -[!-]?* && ${prev:1:${#prev}-2} =~ ^[aAbdDefhHIJKlLnNOpqRStuUvxX#]*$ ]]; then
        prev=-${prev: -1}
    fi

    case $prev in
    -r | -w | -F | -V)
        _pacsift_files
        return
        ;;
    -i | --interface)
        local prog
        prog=$(_pacsift_program)
        COMPREPLY=($(compgen -W "$("$prog" -D 2>/dev/null | sed -n 's/^[0-9]*\.\([^ ]*\).*/\1/p')" -- "$cur"))
        return
        ;;
    -y | --linktype)
        COMPREPLY=($(compgen -W "$(_pacsift_listed_names -L)" -- "$cur"))
        return
        ;;
    -j | --time-stamp-type)
        COMPREPLY=($(compgen -W "$(_pacsift_listed_names -J)" -- "$cur"))
        return
        ;;
    -T)
        COMPREPLY=($(compgen -W "aodv carp cnfp dtls lmp pgm pgm_zmtp1 quic radius rpc rtcp rtp snmp tftp tls vat vxlan wb
            zmtp1" -- "$cur"))
        return
        ;;
    -Q | --direction)
        COMPREPLY=($(compgen -W "in out inout" -- "$cur"))
        return
        ;;
    --time-stamp-precision)
        COMPREPLY=($(compgen -W "micro nano" -- "$cur"))
        return
        ;;
    -Z | --relinquish-privileges)
        COMPREPLY=($(compgen -u -- "$cur"))
        return
        ;;
    -z)
        COMPREPLY=($(compgen -c -- "$cur"))
        return
        ;;
    -B | --buffer-size | -c | -C | -E | -G | -m | -M | -s | --snapshot-length | -W)
        # A number or a secret: nothing to offer.
        return
        ;;
    esac

    case $cur in
    --*)
        COMPREPLY=($(compgen -W "--buffer-size= --list-interfaces --help --interface= --monitor-mode
            --time-stamp-type= --list-time-stamp-types --time-stamp-precision= --dont-verify-checksums
            --list-data-link-types --no-optimize --no-promiscuous-mode --direction= --snapshot-length=
            --absolute-tcp-sequence-numbers --packet-buffered --linktype= --immediate-mode
            --relinquish-privileges= --number --version" -- "$cur"))
        # An option ending in "=" waits for its value: no blank after it.
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
        ;;
    -*)
        COMPREPLY=($(compgen -W "-a -A -b -B -c -C -d -D -e -E -f -F -G -h -H -i -I -j -J -K -l -L -m -M
            -n -N -O -p -q -Q -r -R -s -S -t -T -u -U -v -V -w -W -x -X -y -z -Z -#" -- "$cur"))
        ;;
    esac
}

complete -F _pacsift pacsift
