#!/usr/bin/env bash
# The Windows build of the Qt-free core and kestrel-cli.exe, tested under wine:
#   installs mingw-w64, wine and lrelease (for the Chinese catalogue) from
#   Debian when missing, cross-builds the core, kestrel-cli.exe, the
#   catalogue and the tests in build-win (BUILD_WIN to change it), checks
#   that kestrel-cli.exe imports only system DLLs, and runs every test there
#   with ctest through wine, in wine prefixes made fresh inside the build
#   folder. Needs no display and no input; fails when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${BUILD_WIN:-build-win}")
jobs=${JOBS:-$(nproc)}

export DEBIAN_FRONTEND=noninteractive
tools/install-deps.sh cmake make perl python3 qt6-l10n-tools googletest g++-mingw-w64-x86-64-posix wine wine64

# Whatever the caller's session holds: no wine dialogs, no display, no noise.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY KESTREL_WINEPREFIX

wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
stop_wine() {
  for p in "$build"/wine/base "$build"/wine/drives; do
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

# kestrel-cli.exe runs from any folder: it imports the system's DLLs only.
system_dlls='^(kernel32|msvcrt|ucrtbase|shell32|user32|advapi32|ws2_32|ole32|bcrypt|api-ms-win-[a-z0-9-]+)\.dll$'
imports=$(x86_64-w64-mingw32-objdump -p "$build/cli/kestrel-cli.exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || { echo "kestrel-cli.exe: no imports found"; exit 1; }
for dll in $imports; do
  grep -qiE "$system_dlls" <<<"$dll" || { echo "kestrel-cli.exe imports $dll, which Windows does not have"; exit 1; }
done
echo "kestrel-cli.exe imports only system DLLs:" $imports

cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 300
