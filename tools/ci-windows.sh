#!/usr/bin/env bash
# The Windows build of the Qt-free core, kestrel.exe and kestrel-cli.exe,
# tested under wine:
#   installs mingw-w64, wine with its preloader (see tests/support/wine-run.sh),
#   lrelease (for the Chinese catalogue), Xvfb, the fonts and NSIS from
#   Debian when missing, cross-builds the core, the two
#   programs, the catalogue, the portable zip, the installer and the tests in
#   build-win (BUILD_WIN to change it), checks that both programs import only
#   system DLLs, and runs every test there
#   with ctest through wine, in wine prefixes made fresh inside the build
#   folder (the window tests on an Xvfb display of their own). Needs no
#   display and no input; fails when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${BUILD_WIN:-build-win}")
jobs=${JOBS:-$(nproc)}

export DEBIAN_FRONTEND=noninteractive
tools/install-deps.sh cmake make perl python3 qt6-l10n-tools googletest g++-mingw-w64-x86-64-posix wine wine64 \
  wine64-preloader xvfb fonts-wine fonts-dejavu-core fonts-wqy-microhei nsis zip unzip

# Whatever the caller's session holds: no wine dialogs, no display, no noise.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY KESTREL_WINEPREFIX

wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
stop_wine() {
  for p in "$build"/wine/base "$build"/wine/drives "$build"/wine/window; do
    [ -d "$p" ] && WINEPREFIX=$p "$wineserver" -k 2>/dev/null || true
  done
}
trap stop_wine EXIT

# A fresh prefix for every run: the build creates it on first use.
stop_wine
rm -rf "$build/wine"

cmake --no-warn-unused-cli -S . -B "$build" -DKESTREL_CORE_ONLY=ON -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"

# kestrel.exe and kestrel-cli.exe run from any folder: they import the
# system's DLLs only.
system_dlls='^(kernel32|msvcrt|ucrtbase|shell32|user32|gdi32|advapi32|comctl32|comdlg32|ws2_32|ole32|bcrypt|api-ms-win-[a-z0-9-]+)\.dll$'
for exe in "$build/cli/kestrel-cli.exe" "$build/win/kestrel.exe"; do
  name=$(basename "$exe")
  imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [ -n "$imports" ] || { echo "$name: no imports found"; exit 1; }
  for dll in $imports; do
    grep -qiE "$system_dlls" <<<"$dll" || { echo "$name imports $dll, which Windows does not have"; exit 1; }
  done
  echo "$name imports only system DLLs:" $imports
  # Its version (resource type 16) and manifest (24), as Explorer and the
  # loader read them.
  types=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[0-9a-f]\{3\}   Entry: ID: 0x0000\([0-9a-f]\{2\}\),.*/\1/p')
  for type in 10 18; do
    grep -qx "$type" <<<"$types" || { echo "$name has no resource of type 0x$type"; exit 1; }
  done
done
echo "Windows packages:" "$build"/kestrel-*-windows.zip "$build"/kestrel-*-setup.exe

cd "$build"
# At most 8 tests at once (how far they have been tried side by side).
test_jobs=$((jobs < 8 ? jobs : 8))
ctest --output-on-failure -j "$test_jobs" --timeout 300
