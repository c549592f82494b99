#!/usr/bin/env bash
# install_test.sh CMAKE BUILD CHINESE: "cmake --install" into a DESTDIR
# installs exactly the expected files, with the Chinese catalogue only when
# the build was configured with KESTREL_CHINESE=ON (CHINESE); the installed
# kestrel-cli runs; the component "chinese" adds only the catalogue, in
# share/kestrel, where the installed program finds it. The component
# "cli" alone is the command line without Qt, and runs so.
. "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
cmake=$1 build=$2 chinese=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR=$root "$cmake" --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"
lists=("$here/kestrel.files" "$here/cli.files")
[ "$chinese" = ON ] && lists+=("$here/chinese.files")
bash "$here/check_tree.sh" "$root" "${lists[@]}" || failed=1

version=$("$root/usr/bin/kestrel-cli" --version) || fail "the installed kestrel-cli --version failed"
echo "$version"
if command -v appstreamcli >/dev/null 2>&1; then
    # The metainfo together with the desktop entry and icon it refers to.
    appstreamcli validate-tree --no-net "$root/usr" >/dev/null 2>&1 ||
        { appstreamcli validate-tree --no-net "$root/usr"; fail "appstreamcli validate-tree"; }
fi

DESTDIR=$root "$cmake" --install "$build" --prefix /usr --component chinese >/dev/null ||
    fail "cmake --install --component chinese failed"
bash "$here/check_tree.sh" "$root" "$here/kestrel.files" "$here/cli.files" "$here/chinese.files" || failed=1
usage=$("$root/usr/bin/kestrel-cli" --help | head -n1)
case $usage in
    用法*) ;;
    *) fail "with the catalogue installed, kestrel-cli --help begins '$usage'" ;;
esac

# What a machine without a desktop installs: the command line alone.
cli_root=$root/cli-only
DESTDIR=$cli_root "$cmake" --install "$build" --prefix /usr --component cli >/dev/null ||
    fail "cmake --install --component cli failed"
bash "$here/check_tree.sh" "$cli_root" "$here/cli.files" || failed=1
"$cli_root/usr/bin/kestrel-cli" --version >/dev/null || fail "kestrel-cli of the component cli does not run"
if command -v readelf >/dev/null 2>&1; then
    needed=$(readelf -d "$cli_root/usr/bin/kestrel-cli" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    [ -n "$needed" ] || fail "readelf lists no library kestrel-cli needs"
    grep -q '^libQt' <<<"$needed" && fail "kestrel-cli needs Qt: $(echo $needed)"
fi
finish
