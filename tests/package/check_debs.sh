#!/usr/bin/env bash
# check_debs.sh BUILD: the packages that "make package" left in BUILD hold
# exactly the expected files; their dependencies on libraries were computed
# from the executables, the command line's without Qt; the window and the
# catalogue depend on this very version of the command line. CI runs it
# after "make package".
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
cli=("$build"/kestrel-cli_*.deb)
chinese=("$build"/kestrel-chinese_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "wanted one kestrel package in $build, found ${#debs[@]}"
[ ${#cli[@]} -eq 1 ] || fail "wanted one kestrel-cli package in $build, found ${#cli[@]}"
[ ${#chinese[@]} -eq 1 ] || fail "wanted one kestrel-chinese package in $build, found ${#chinese[@]}"
[ "$failed" -eq 0 ] || finish
check "${debs[0]}" kestrel.files
check "${cli[0]}" cli.files
check "${chinese[0]}" chinese.files

# depends_on DEB NAME...: DEB's Depends names each NAME.
depends_on() {
    local deb=$1 depends names
    shift
    depends=$(dpkg-deb -f "$deb" Depends)
    names=$(sed -e 's/ ([^)]*)//g' -e 's/, */\n/g' <<<"$depends")
    for name in "$@"; do
        grep -qxF "$name" <<<"$names" || fail "$(basename "$deb") does not depend on $name: $depends"
    done
}
depends_on "${cli[0]}" libc6 libstdc++6 libssl3
grep -q 'libqt' <<<"$(dpkg-deb -f "${cli[0]}" Depends)" && fail "kestrel-cli depends on Qt"
depends_on "${debs[0]}" libc6 libstdc++6 libqt6core6 libqt6widgets6 kestrel-cli
depends_on "${chinese[0]}" kestrel-cli qt6-translations-l10n
version=$(dpkg-deb -f "${cli[0]}" Version)
for deb in "${debs[0]}" "${chinese[0]}"; do
    grep -qF "kestrel-cli (= $version)" <<<"$(dpkg-deb -f "$deb" Depends)" ||
        fail "$(basename "$deb") does not depend on kestrel-cli $version"
done

# An upgrade from a kestrel of before, which held kestrel-cli itself: the
# new packages take its place in one go (as apt does it, with
# --auto-deconfigure), in a dpkg database of this test's own. The libraries
# are not in it, hence --force-depends.
old=$root/old
mkdir -p "$old/DEBIAN" "$old/usr/bin"
printf 'Package: kestrel\nVersion: 1.0-1\nArchitecture: %s\nMaintainer: test <test@invalid>\nDescription: before\n' \
    "$(dpkg-deb -f "${debs[0]}" Architecture)" >"$old/DEBIAN/control"
echo old >"$old/usr/bin/kestrel"
echo old >"$old/usr/bin/kestrel-cli"
dpkg-deb -b "$old" "$root/old.deb" >/dev/null || fail "dpkg-deb -b"
target=$root/upgraded
mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates"
touch "$target/var/lib/dpkg/status"
in_target() {
    dpkg --root="$target" --force-not-root --force-depends --force-script-chrootless --log=/dev/null "$@"
}
in_target -i "$root/old.deb" >/dev/null 2>&1 || fail "the package of before does not install"
in_target --auto-deconfigure -i "${cli[0]}" "${debs[0]}" >"$root/upgrade.log" 2>&1 ||
    { cat "$root/upgrade.log"; fail "kestrel-cli and kestrel do not upgrade the package of before"; }
owner=$(in_target -S /usr/bin/kestrel-cli 2>/dev/null | cut -d: -f1)
[ "$owner" = kestrel-cli ] || fail "after the upgrade /usr/bin/kestrel-cli belongs to '$owner'"
cmp -s "$target/usr/bin/kestrel-cli" "$old/usr/bin/kestrel-cli" && fail "the upgrade left the old kestrel-cli"
finish
