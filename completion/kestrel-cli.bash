# bash completion for kestrel-cli                         -*- shell-script -*-
#
# Completes the commands, the options and the file names they take: ROM
# images (and folders on the way to them) after "flash" and "verify", any
# file or folder after "dump" (a folder after "dump --each") and after each
# file of "identify", any file or folder after "backup-save", .ngf saves
# after "restore-save", ROM images after --rom, folders after --device, any
# file after --simulate= (or one of the simulated official cartridges).
# Self-contained: works with or without the bash-completion package.

# Each command with the kind of argument it takes ("" for none).
_kestrel_cli_commands="info dump flash verify identify backup-save restore-save"
_kestrel_cli_command_argument() {
    case $1 in
        dump | identify | backup-save) echo file ;;
        flash | verify) echo rom ;;
        restore-save) echo ngf ;;
        *) echo "" ;;
    esac
}
_kestrel_cli_options="--device --device= --simulate --simulate= -h --help -v --version"
# The options of one command alone; all of them before the command is typed.
_kestrel_cli_command_options() {
    case $1 in
        flash) echo "--force --full --map" ;;
        dump) echo "--each --map" ;;
        verify) echo "--map" ;;
        backup-save) echo "--rom --rom= --map" ;;
        restore-save) echo "--rom --rom= --force --map" ;;
        "") echo "--force --full --each --map --rom --rom=" ;;
    esac
}

# Adds the names completing $2 of kind $1 (file, rom, dir) to COMPREPLY,
# each prefixed with $3.
_kestrel_cli_files() {
    local kind=$1 cur=$2 prefix=$3 name lower
    local -a names
    if [[ $kind == dir ]]; then
        mapfile -t names < <(compgen -d -- "$cur")
    else
        mapfile -t names < <(compgen -f -- "$cur")
    fi
    for name in "${names[@]}"; do
        if [[ $kind == rom && ! -d $name ]]; then
            lower=${name,,}
            [[ $lower == *.ngp || $lower == *.ngpc || $lower == *.ngc ]] || continue
        fi
        if [[ $kind == ngf && ! -d $name ]]; then
            lower=${name,,}
            [[ $lower == *.ngf ]] || continue
        fi
        COMPREPLY+=("$prefix$name")
    done
    # Quoting of odd names and a slash after folders, as for any file name.
    compopt -o filenames 2>/dev/null
    return 0
}

_kestrel_cli() {
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local before=""
    ((COMP_CWORD >= 2)) && before=${COMP_WORDS[COMP_CWORD - 2]}

    # "=" splits a word in two for bash: --simulate = CART.
    if [[ $cur == = && ($prev == --simulate || $prev == --device || $prev == --rom) ]]; then
        before=$prev prev="=" cur=""
    fi
    if [[ $prev == = && $before == --simulate ]]; then
        _kestrel_cli_files file "$cur" ""
        return 0
    fi
    if [[ $prev == = && $before == --rom ]]; then
        _kestrel_cli_files rom "$cur" ""
        return 0
    fi
    if [[ $prev == = && $before == --device ]]; then
        _kestrel_cli_files dir "$cur" ""
        return 0
    fi
    # Without "=" among the word breaks the option and its value stay one word.
    case $cur in
        --simulate=*)
            mapfile -t COMPREPLY < <(compgen -P "--simulate=" -W "official official-8mbit official-4mbit" -- "${cur#--simulate=}")
            _kestrel_cli_files file "${cur#--simulate=}" "--simulate="
            return 0
            ;;
        --rom=*)
            _kestrel_cli_files rom "${cur#--rom=}" "--rom="
            return 0
            ;;
        --device=*)
            _kestrel_cli_files dir "${cur#--device=}" "--device="
            return 0
            ;;
    esac
    if [[ $prev == --device ]]; then
        _kestrel_cli_files dir "$cur" ""
        return 0
    fi
    if [[ $prev == --rom ]]; then
        _kestrel_cli_files rom "$cur" ""
        return 0
    fi

    # The words so far that are not options: the command and its argument.
    local -a words=()
    local i word options_done="" each=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -z $options_done ]]; then
            case $word in
                --) options_done=1; continue ;;
                # The option's value: the next word, or the one after "=".
                --device | --rom)
                    [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))
                    ((i++))
                    continue
                    ;;
                =) ((i++)); continue ;;
                --each) each=1; continue ;;
                -*) continue ;;
            esac
        fi
        words+=("$word")
    done

    if [[ -z $options_done && $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$_kestrel_cli_options $(_kestrel_cli_command_options "${words[0]}")" -- "$cur")
        # --device= and --simulate= wait for their value.
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
        return 0
    fi
    # identify takes any number of files, the others one at most.
    if ((${#words[@]} == 0)); then
        mapfile -t COMPREPLY < <(compgen -W "$_kestrel_cli_commands" -- "$cur")
    elif ((${#words[@]} == 1)) || [[ ${words[0]} == identify ]]; then
        local kind
        kind=$(_kestrel_cli_command_argument "${words[0]}")
        [[ ${words[0]} == dump && -n $each ]] && kind=dir
        [[ -n $kind ]] && _kestrel_cli_files "$kind" "$cur" ""
    fi
    return 0
}

complete -F _kestrel_cli kestrel-cli
