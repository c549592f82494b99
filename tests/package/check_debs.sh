#!/usr/bin/env bash
# check_debs.sh BUILD: the packages that "make package" left in BUILD hold
# exactly the expected files, and kestrel's dependencies were computed from
# its executables. CI runs it after "make package".
. "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

check() {
    local deb=$1 list=$2
    [ -f "$deb" ] || { fail "no package $deb"; return; }
    mkdir -p "$root/$list"
    dpkg-deb -x "$deb" "$root/$list" || fail "dpkg-deb -x $deb"
    bash "$here/check_tree.sh" "$root/$list" "$here/$list" || failed=1
}
shopt -s nullglob
debs=("$build"/kestrel_*.deb)
chinese=("$build"/kestrel-chinese_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "wanted one kestrel package in $build, found ${#debs[@]}"
[ ${#chinese[@]} -eq 1 ] || fail "wanted one kestrel-chinese package in $build, found ${#chinese[@]}"
[ "$failed" -eq 0 ] || finish
check "${debs[0]}" kestrel.files
check "${chinese[0]}" chinese.files

depends=$(dpkg-deb -f "${debs[0]}" Depends)
names=$(sed -e 's/ ([^)]*)//g' -e 's/, */\n/g' <<<"$depends")
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6 libssl3; do
    grep -qxF "$lib" <<<"$names" || fail "kestrel does not depend on $lib: $depends"
done
grep -qE "^kestrel \(= " <<<"$(dpkg-deb -f "${chinese[0]}" Depends)" ||
    fail "kestrel-chinese does not depend on this version of kestrel"
finish
