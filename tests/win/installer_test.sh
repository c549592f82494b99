#!/usr/bin/env bash
# installer_test.sh WINE_RUN PREFIX SETUP.exe VERSION
# The installer in a wine prefix: a silent install (/S) puts the programs
# in the user's own folder with a Start-menu entry and an Add/Remove
# Programs entry, the Chinese catalogue only when asked for (/CHINESE=1) or
# when the user's interface language is Chinese,
# and the folder on the user's PATH, after the entries already there, which
# stay as they were written; kestrel-cli runs by its name in a new Command
# Prompt; the silent uninstall leaves nothing behind: no files, no PATH
# entry, no settings of the window.
set -uo pipefail
wine_run=$1 prefix=$2 setup=$3 version=$4
fail() { echo "FAIL: $*"; exit 1; }
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrel'
settings='HKCU\Software\Dummy Project'
reg() { "$wine_run" "$prefix" reg "$@"; }
# The user's Path value: its type and text.
user_path() { reg query 'HKCU\Environment' /v Path 2>/dev/null | sed -n 's/^ *Path *\(REG_[A-Z_]*\) *//Ip'; }
path_type() { reg query 'HKCU\Environment' /v Path 2>/dev/null | sed -n 's/^ *Path *\(REG_[A-Z_]*\).*/\1/Ip'; }

# A Path of the user's own before, with a variable that must stay unexpanded.
mine='%USERPROFILE%\tools;C:\other'
reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$mine" /f >/dev/null || fail "cannot set the user's Path"
[ "$(user_path)" = "$mine" ] || fail "the user's Path reads back as: $(user_path)"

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

win_folder=$("$wine_run" "$prefix" winepath -w "$folder")
[ "$(user_path)" = "$mine;$win_folder" ] || fail "the user's Path after the install: $(user_path)"
[ "$(path_type)" = REG_EXPAND_SZ ] || fail "the user's Path is now a $(path_type)"
# A new Command Prompt finds it by its name (wine gives a program started
# from outside the environment the registry holds, as a log-on does).
out=$("$wine_run" "$prefix" cmd /c kestrel-cli --version)
[ "$out" = "kestrel-cli $version" ] || fail "kestrel-cli in a new Command Prompt says: $out"

# The window's settings, as it leaves them, and another program's beside them.
reg add "$settings\Dummy name" /v ROM_PATH /d 'C:\roms' /f >/dev/null || fail "cannot add the settings"
reg add "$settings\Other" /v kept /d yes /f >/dev/null || fail "cannot add the other settings"

# The uninstaller runs from a copy of itself in the temporary folder and
# returns at once: wait for its work, with a deadline.
"$wine_run" "$prefix" "$folder/uninstall.exe" /S || fail "the silent uninstall ended with status $?"
for _ in $(seq 300); do
  [ ! -e "$folder" ] && [ ! -e "$menu" ] && break
  sleep 0.1
done
[ ! -e "$folder" ] || fail "left after the uninstall: $(ls -A "$folder")"
[ ! -e "$menu" ] || fail "the Start-menu entry is left after the uninstall"
if reg query "$key" >/dev/null 2>&1; then
  fail "the Add/Remove Programs entry is left after the uninstall"
fi
[ "$(user_path)" = "$mine" ] || fail "the user's Path after the uninstall: $(user_path)"
[ "$(path_type)" = REG_EXPAND_SZ ] || fail "the user's Path is now a $(path_type)"
if reg query "$settings\Dummy name" >/dev/null 2>&1; then
  fail "the window's settings are left after the uninstall"
fi
reg query "$settings\Other" /v kept >/dev/null 2>&1 || fail "another program's settings went with the uninstall"
reg delete "$settings\Other" /f >/dev/null

# Chosen for a silent install: the Chinese catalogue, and no PATH entry;
# the uninstall then leaves the settings' parent key empty, and removes it.
reg add "$settings\Dummy name" /v ROM_PATH /d 'C:\roms' /f >/dev/null || fail "cannot add the settings"
"$wine_run" "$prefix" "$setup" /S /CHINESE=1 /PATH=0 || fail "the second silent install ended with status $?"
[ -e "$folder/harrow_chs.qm" ] || fail "/CHINESE=1 installed no catalogue: $(ls "$folder")"
[ "$(user_path)" = "$mine" ] || fail "/PATH=0 changed the user's Path: $(user_path)"
"$wine_run" "$prefix" "$folder/uninstall.exe" /S || fail "the second silent uninstall ended with status $?"
for _ in $(seq 300); do
  [ ! -e "$folder" ] && break
  sleep 0.1
done
[ ! -e "$folder" ] || fail "left after the second uninstall: $(ls -A "$folder")"
if reg query "$settings" >/dev/null 2>&1; then
  fail "the settings' empty parent key is left after the uninstall"
fi
[ "$(user_path)" = "$mine" ] || fail "the second uninstall changed the user's Path: $(user_path)"

# A user whose Windows speaks Chinese gets the Chinese interface unasked.
LC_ALL=zh_CN.UTF-8 "$wine_run" "$prefix" "$setup" /S || fail "the Chinese silent install ended with status $?"
[ -e "$folder/harrow_chs.qm" ] || fail "a Chinese interface language installed no catalogue: $(ls "$folder")"
"$wine_run" "$prefix" "$folder/uninstall.exe" /S || fail "the third silent uninstall ended with status $?"
for _ in $(seq 300); do
  [ ! -e "$folder" ] && break
  sleep 0.1
done
[ ! -e "$folder" ] || fail "left after the third uninstall: $(ls -A "$folder")"
echo "installed, ran kestrel-cli.exe $version by its name and uninstalled without a trace"
