#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate without a word.
. "$(dirname "$0")/lib.sh"
need desktop-file-validate desktop-file-utils
out=$(desktop-file-validate "$1" 2>&1) || fail "desktop-file-validate failed"
[ -z "$out" ] || fail "desktop-file-validate: $out"
finish
