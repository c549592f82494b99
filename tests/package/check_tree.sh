#!/usr/bin/env bash
# check_tree.sh ROOT LIST...: ROOT holds exactly the files named in the
# LISTs (kestrel.files, chinese.files: one path under ROOT a line), and the
# programs are executable.
. "$(dirname "$0")/lib.sh"
root=$1
shift
expected=$(cat "$@" | LC_ALL=C sort)
found=$(cd "$root" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
missing=$(LC_ALL=C comm -23 <(echo "$expected") <(echo "$found"))
extra=$(LC_ALL=C comm -13 <(echo "$expected") <(echo "$found"))
[ -z "$missing" ] || fail "missing from $root: $(echo $missing)"
[ -z "$extra" ] || fail "not expected in $root: $(echo $extra)"
for program in usr/bin/kestrel usr/bin/kestrel-cli; do
    if grep -qx "$program" <<<"$expected" && [ -e "$root/$program" ] && [ ! -x "$root/$program" ]; then
        fail "$root/$program is not executable"
    fi
done
[ "$failed" -eq 0 ] && echo "$root holds the files of $*"
exit "$failed"
