#!/usr/bin/env bash
# man_page_test.sh PAGE...: each manual page formats without a warning from
# groff and man, has a NAME line for whatis, and has the sections a reader
# looks for.
. "$(dirname "$0")/lib.sh"
need groff groff-base
need man man-db
sections=("NAME" "SYNOPSIS" "DESCRIPTION" "OPTIONS" "COMMANDS" "EXIT STATUS" "FILES" "EXAMPLES")
for page in "$@"; do
    out=$(groff -ww -b -man -z "$page" 2>&1) || fail "$page: groff failed"
    [ -z "$out" ] || fail "$page: groff: $out"
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ||
        fail "$page: man failed"
    [ -z "$out" ] || fail "$page: man: $out"
    lexgrog "$page" >/dev/null 2>&1 || fail "$page: no NAME line whatis can read"
    for s in "${sections[@]}"; do
        grep -qx "\.SH \"\?$s\"\?" "$page" || fail "$page: no section $s"
    done
    grep -q '@[A-Z_]*@' "$page" && fail "$page: a placeholder is left"
done
finish
