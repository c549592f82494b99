#!/usr/bin/env bash
# install_test.sh CMAKE BUILD CHINESE: "cmake --install" into a DESTDIR
# installs exactly the expected files, with the Chinese catalogue only when
# the build was configured with KESTREL_CHINESE=ON (CHINESE); the installed
# kestrel-cli runs; the component "chinese" adds only the catalogue, beside
# the executables, where the installed program finds it.
. "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
cmake=$1 build=$2 chinese=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR=$root "$cmake" --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"
lists=("$here/kestrel.files")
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
bash "$here/check_tree.sh" "$root" "$here/kestrel.files" "$here/chinese.files" || failed=1
usage=$("$root/usr/bin/kestrel-cli" --help | head -n1)
case $usage in
    用法*) ;;
    *) fail "with the catalogue installed, kestrel-cli --help begins '$usage'" ;;
esac
finish
