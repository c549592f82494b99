#!/usr/bin/env bash
# window_help_documented_test.sh KESTREL PAGE: every option that
# "kestrel --help" lists is under OPTIONS in the window's manual page.
. "$(dirname "$0")/lib.sh"
kestrel=$1 page=$2
# --help needs no display.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$kestrel" --help) || fail "$kestrel --help failed"
mapfile -t options < <(grep -oE '(^|[][ |,])--?[a-z][a-z-]*' <<<"$help" | sed 's/^[][ |,]//' | sort -u)
[ ${#options[@]} -gt 0 ] || fail "no option found in the help"
word='([^a-z-]|$)'
for o in "${options[@]}"; do
    roff_section "$page" OPTIONS | grep -qE -- "^\.(B|BI|BR) (.* )?$o$word" ||
        fail "$page: '$o' is not under OPTIONS"
done
echo "options: ${options[*]}"
finish
