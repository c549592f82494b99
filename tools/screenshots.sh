#!/usr/bin/env bash
# Screenshots of the two windows for the README, from the real programs on
# the simulated adapter: the Qt window of the Linux build (BUILD, default
# build) and kestrel.exe of the Windows build under wine (BUILD_WIN, default
# build-win), each on a fresh start, on an Xvfb display of the script's own.
# Writes docs/kestrel-linux.png and docs/kestrel-windows.png; then, for
# the sector map, each window flashes a grown build onto a cartridge that
# holds the old one: docs/sector-map-linux.png and docs/sector-map-windows.png
# after the Flash, BUILD/screenshots/*-during.png while it runs. Flash and
# the Open dialog's name field are clicked where the windows' layouts put
# them at 96 dots per inch.
#   make build && bash tools/ci-windows.sh && bash tools/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
build_win=${BUILD_WIN:-build-win}
title="Kestrel 1.0 build 160914"
tools/install-deps.sh xvfb x11-utils imagemagick xdotool python3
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

# The grown build: 640 KiB grown to 768 KiB, one byte changed where only
# an erase writes it (sector 1), the old build's erased space filled
# (sectors 4 and 8, where a weak cell takes on the second try), two
# sectors more.
python3 - "$tmp" <<'END'
import random, sys
rng = random.Random(2027)
def noise(n):
    return bytearray(rng.getrandbits(8) for _ in range(n))
old = noise(0xA0000)
sig = b"COPYRIGHT BY SNK CORPORATION"
old[0:len(sig)] = sig
old[0x48000:0x50000] = b"\xff" * 0x8000
old[0x88000:0x90000] = b"\xff" * 0x8000
new = bytearray(old) + noise(0x20000)
new[0x48000:0x50000] = noise(0x8000)
new[0x88000:0x90000] = noise(0x8000)
new[0x8C010] = 0x00
new[0x12345] = 0xFF if old[0x12345] == 0xFF else old[0x12345] | ((old[0x12345] + 1) & 0xFF)
open(sys.argv[1] + "/old.ngc", "wb").write(old)
open(sys.argv[1] + "/new.ngc", "wb").write(new)
END
"$build/cli/kestrel-cli" --simulate="$tmp/old-cart.bin" flash "$tmp/old.ngc" >/dev/null
mkdir -p "$build/screenshots"
map_env=(KESTREL_SIM_LATENCY_US=8000 KESTREL_SIM_WEAK_CELL=8C010:2)

# The X window of a dialog with this title, once it is up.
dialog_id() {
  for _ in $(seq 100); do
    id=$(xwininfo -root -tree | grep -F "\"$1\"" | awk '{print $1}' | head -1)
    [ -n "$id" ] && { sleep 0.5; echo "$id"; return; }
    sleep 0.1
  done
  echo "no dialog titled $1" >&2
  return 1
}

# flash_shots NAME FLASH_X_FROM_RIGHT FLASH_Y FIELD_X FIELD_Y PATH: Flash
# clicked, PATH typed into the Open dialog's name field (clicked first
# unless FIELD_X is -1), a shot while the Flash runs and one after it.
flash_shots() {
  local id width dialog
  id=$(window_id)
  width=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
  xdotool mousemove --window "$id" $((width - $2)) "$3" click 1
  dialog=$(dialog_id "Get ROM File.")
  if [ "$4" -ge 0 ]; then xdotool mousemove --window "$dialog" "$4" "$5" click 1; fi
  xdotool type --delay 20 "$6"
  xdotool key Return
  sleep 6
  "$import" -window "$id" "$build/screenshots/$1-during.png"
  sleep 20
  "$import" -window "$id" "docs/$1.png"
}

cp "$tmp/old-cart.bin" "$tmp/cart.bin"
env "${map_env[@]}" "$build/app/kestrel" --simulate="$tmp/cart.bin" >/dev/null 2>&1 &
app=$!
flash_shots sector-map-linux 50 210 -1 -1 "$tmp/new.ngc"
kill "$app"
wait "$app" 2>/dev/null || true
app=

# The window tests' prefix (wine's fonts, frames drawn by wine); made when missing.
export WINEPREFIX=$PWD/$build_win/wine/window WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -e "$WINEPREFIX/.kestrel-ready" ] || bash tests/support/wine-run.sh --window "$WINEPREFIX" cmd /c exit
/usr/lib/wine/wine64 "$build_win/win/kestrel.exe" --simulate >/dev/null 2>&1 &
app=$!
"$import" -window "$(window_id)" docs/kestrel-windows.png
/usr/lib/wine/wineserver -k
wait "$app" 2>/dev/null || true
app=

cp "$tmp/old-cart.bin" "$tmp/cart.bin"
env "${map_env[@]}" /usr/lib/wine/wine64 "$build_win/win/kestrel.exe" --simulate="$tmp/cart.bin" >/dev/null 2>&1 &
app=$!
flash_shots sector-map-windows 58 234 320 328 "Z:${tmp//\//\\}\\new.ngc"
echo "docs/kestrel-linux.png, docs/kestrel-windows.png, docs/sector-map-linux.png, docs/sector-map-windows.png"
