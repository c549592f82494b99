#!/usr/bin/env bash
# The Windows build of the Qt-free core, tested under wine:
#   installs mingw-w64 and wine from Debian when missing, cross-builds the core
#   and its tests in build-win (BUILD_WIN to change it), and runs every test
#   there with ctest through wine, in wine prefixes made fresh inside the
#   build folder. Needs no display and no input; fails when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${BUILD_WIN:-build-win}")
jobs=${JOBS:-$(nproc)}

export DEBIAN_FRONTEND=noninteractive
tools/install-deps.sh cmake make perl googletest g++-mingw-w64-x86-64-posix wine wine64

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
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 300
