#!/usr/bin/env bash
# window-run.sh PREFIX PROGRAM.exe [ARGS...]
# Runs a Windows program that opens windows under wine, in the wine prefix
# PREFIX (made on first use, with wine's fonts and window_prefix.reg) on an
# Xvfb display of its own, which ends with it, as does the prefix's wine
# session. The program's status is the script's.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
shift

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

if [ ! -e "$prefix/.kestrel-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock -w 300 9 || exit 1
    if [ ! -e "$prefix/.kestrel-ready" ]; then
      rm -rf "$prefix"
      DISPLAY= "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&-
      # Without them the caption buttons draw as letters.
      cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null
      DISPLAY= "$wine" regedit "$here/window_prefix.reg" </dev/null >/dev/null 2>&1 9>&-
      "$wineserver" -w 9>&-
      touch "$prefix/.kestrel-ready"
    fi
  ) 9>"$prefix.lock" || { echo "window-run.sh: cannot create the wine prefix $prefix" >&2; exit 1; }
fi

# A display of its own: Xvfb picks a free number and tells it.
tmp=$(mktemp -d)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  echo "window-run.sh: Xvfb did not start" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$tmp"
  exit 1
fi
export DISPLAY=:$(head -1 "$tmp/display")
end() {
  "$wineserver" -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap end EXIT

"$wine" "$@" </dev/null 2>&1 | tr -d '\r'
exit "${PIPESTATUS[0]}"
