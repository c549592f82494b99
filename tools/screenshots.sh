#!/usr/bin/env bash
# Screenshots of the two windows for the README, from the real programs on
# the simulated adapter: the Qt window of the Linux build (BUILD, default
# build) and kestrel.exe of the Windows build under wine (BUILD_WIN, default
# build-win), each on a fresh start, on an Xvfb display of the script's own.
# Writes docs/kestrel-linux.png and docs/kestrel-windows.png.
#   make build && bash tools/ci-windows.sh && bash tools/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
build_win=${BUILD_WIN:-build-win}
title="Kestrel 1.0 build 160914"
tools/install-deps.sh xvfb x11-utils imagemagick
import=/usr/bin/import
mkdir -p docs

tmp=$(mktemp -d)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
end() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  [ -n "${WINEPREFIX:-}" ] && /usr/lib/wine/wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap end EXIT
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$tmp/display")

# The X window of the top-level window with the title, once it is drawn.
window_id() {
  for _ in $(seq 100); do
    id=$(xwininfo -root -tree | grep -F "\"$title\"" | awk '{print $1}' | head -1)
    [ -n "$id" ] && { sleep 1; echo "$id"; return; }
    sleep 0.1
  done
  echo "no window titled $title" >&2
  return 1
}

"$build/app/kestrel" --simulate >/dev/null 2>&1 &
app=$!
"$import" -window "$(window_id)" docs/kestrel-linux.png
kill "$app"
wait "$app" 2>/dev/null || true
app=

# The window tests' prefix (wine's fonts, frames drawn by wine); made when missing.
export WINEPREFIX=$PWD/$build_win/wine/window WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -e "$WINEPREFIX/.kestrel-ready" ] || bash tests/support/wine-run.sh --window "$WINEPREFIX" cmd /c exit
/usr/lib/wine/wine64 "$build_win/win/kestrel.exe" --simulate >/dev/null 2>&1 &
app=$!
"$import" -window "$(window_id)" docs/kestrel-windows.png
echo "docs/kestrel-linux.png and docs/kestrel-windows.png"
