#!/usr/bin/env bash
# cli_help_documented_test.sh CLI PAGE COMPLETION: every command and option
# that "kestrel-cli --help" lists is in the manual page (SYNOPSIS and
# COMMANDS, OPTIONS) and is offered by the bash completion, so that a new one
# is not forgotten in either.
. "$(dirname "$0")/lib.sh"
cli=$1 page=$2
help=$("$cli" --help) || fail "$cli --help failed"
# Commands are the help's lines "  word [ARGUMENT[...]]  description" (or
# with the description on the lines below); options are the words that
# start with "-" after a blank, "[" or "|".
mapfile -t commands < <(sed -n 's/^  \([a-z][a-z-]*\)\( [A-Z]\+\(\.\.\.\)\?\)\?\(  .*\)\?$/\1/p' <<<"$help")
mapfile -t options < <(grep -oE '(^|[][ |])--?[a-z][a-z-]*' <<<"$help" | sed 's/^[][ |]//' | sort -u)
[ ${#commands[@]} -gt 0 ] || fail "no command found in the help"
[ ${#options[@]} -gt 0 ] || fail "no option found in the help"

# shellcheck source=/dev/null
. "$3"
offered() {
    COMP_WORDS=(kestrel-cli "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _kestrel_cli
    printf '%s\n' "${COMPREPLY[@]}"
}
offered_commands=$(offered "")
offered_options=$(offered -)

word='([^a-z-]|$)'
for c in "${commands[@]}"; do
    roff_section "$page" SYNOPSIS | grep -qE "^\.B $c$word" || fail "$page: '$c' is not in SYNOPSIS"
    roff_section "$page" COMMANDS | grep -qE "^\.BI? $c$word" || fail "$page: '$c' is not under COMMANDS"
    grep -qx -- "$c" <<<"$offered_commands" || fail "the completion does not offer the command '$c'"
done
for o in "${options[@]}"; do
    roff_section "$page" OPTIONS | grep -qE -- "^\.(B|BI|BR) (.* )?$o$word" ||
        fail "$page: '$o' is not under OPTIONS"
    grep -qx -- "$o" <<<"$offered_options" || fail "the completion does not offer the option '$o'"
done
echo "commands: ${commands[*]}; options: ${options[*]}"
finish
