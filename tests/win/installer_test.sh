#!/usr/bin/env bash
# installer_test.sh WINE_RUN PREFIX SETUP.exe VERSION
# The installer in a wine prefix: a silent install (/S) puts the programs
# in the user's own folder with a Start-menu entry and an Add/Remove
# Programs entry, the Chinese catalogue only when asked for; the installed
# kestrel-cli.exe runs; the silent uninstall leaves nothing behind.
set -uo pipefail
wine_run=$1 prefix=$2 setup=$3 version=$4
fail() { echo "FAIL: $*"; exit 1; }
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrel'

"$wine_run" "$prefix" "$setup" /S || fail "the silent install ended with status $?"
shopt -s nullglob
folders=("$prefix"/drive_c/users/*/AppData/Local/Programs/Kestrel)
[ ${#folders[@]} -eq 1 ] || fail "no install under the user's AppData\\Local\\Programs\\Kestrel"
folder=${folders[0]}
user_dir=${folder%/AppData/Local/Programs/Kestrel}
menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Kestrel.lnk"

installed=$(cd "$folder" && ls | sort | tr '\n' ' ')
[ "$installed" = "README.txt kestrel-cli.exe kestrel.exe uninstall.exe " ] ||
  fail "installed: $installed (the Chinese catalogue is installed only when chosen)"
[ -e "$menu" ] || fail "no Start-menu entry"
entry=$("$wine_run" "$prefix" reg query "$key")
grep -q 'DisplayName.*Kestrel' <<<"$entry" || fail "no Add/Remove Programs entry: $entry"
grep -q "UninstallString.*uninstall.exe" <<<"$entry" || fail "no uninstaller in the entry: $entry"
grep -q "DisplayVersion.*$version" <<<"$entry" || fail "the entry has no version $version: $entry"

out=$("$wine_run" "$prefix" "$folder/kestrel-cli.exe" --version)
[ "$out" = "kestrel-cli $version" ] || fail "the installed kestrel-cli.exe says: $out"

# The uninstaller runs from a copy of itself in the temporary folder and
# returns at once: wait for its work, with a deadline.
"$wine_run" "$prefix" "$folder/uninstall.exe" /S || fail "the silent uninstall ended with status $?"
for _ in $(seq 300); do
  [ ! -e "$folder" ] && [ ! -e "$menu" ] && break
  sleep 0.1
done
[ ! -e "$folder" ] || fail "left after the uninstall: $(ls -A "$folder")"
[ ! -e "$menu" ] || fail "the Start-menu entry is left after the uninstall"
if "$wine_run" "$prefix" reg query "$key" >/dev/null 2>&1; then
  fail "the Add/Remove Programs entry is left after the uninstall"
fi
echo "installed, ran kestrel-cli.exe $version and uninstalled without a trace"
