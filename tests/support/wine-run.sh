#!/usr/bin/env bash
# wine-run.sh [--window] PREFIX PROGRAM.exe [ARGS...]
# Runs a Windows test program under wine, quiet, in the wine prefix PREFIX,
# which is created first, once, even when several programs start at the
# same time. Carriage returns are dropped from the program's output so that
# gtest discovery reads the test names as they are. The program's status is
# the script's.
#
# Without --window: headless; KESTREL_WINEPREFIX, when set, takes PREFIX's
# place (the Win32 drive tests use a prefix with removable drives of their
# own), and the prefix's wine server outlives each program by a few seconds.
# With --window: for a program that opens windows; the prefix gets wine's
# fonts and tests/win/window_prefix.reg, and the program runs on an Xvfb
# display of its own, which ends with it, as does the prefix's wine session;
# its standard error joins its output.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
window=false
if [ "${1:-}" = --window ]; then
  window=true
  shift
fi
prefix=$1
shift
$window || prefix=${KESTREL_WINEPREFIX:-$prefix}

# Quiet, but for the errors that end wine before the program starts (the
# loader's and the address space's), which would otherwise end it without
# a word.
export WINEPREFIX=$prefix WINEDEBUG=-all,err+module,err+virtual WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
$window || unset DISPLAY
# Debian's wine64 loader runs 64-bit programs with or without wine32.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
# Without its preloader (Debian's wine64-preloader, only suggested by
# wine64) the loader finds the address of the system's shared data
# (0x7ffe0000) taken by its own heap, whose start the kernel places at
# random, about once in 5000 starts: wine then ends at once with status 1.
if [ "$wine" = /usr/lib/wine/wine64 ] && [ ! -e /usr/lib/wine/wine64-preloader ]; then
  echo "wine-run.sh: /usr/lib/wine/wine64-preloader is missing (apt-get install wine64-preloader)" >&2
  exit 1
fi
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

if [ ! -e "$prefix/.kestrel-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock -w 300 9 || exit 1
    if [ ! -e "$prefix/.kestrel-ready" ]; then
      rm -rf "$prefix"
      DISPLAY= "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&-
      if $window; then
        # Without them the caption buttons draw as letters.
        cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null
        DISPLAY= "$wine" regedit "$here/../win/window_prefix.reg" </dev/null >/dev/null 2>&1 9>&-
      fi
      "$wineserver" -w 9>&-
      touch "$prefix/.kestrel-ready"
    fi
  ) 9>"$prefix.lock" || { echo "wine-run.sh: cannot create the wine prefix $prefix" >&2; exit 1; }
fi

if $window; then
  # A display of its own: Xvfb picks a free number and tells it.
  tmp=$(mktemp -d)
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$tmp/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.05
  done
  if [ ! -s "$tmp/display" ]; then
    echo "wine-run.sh: Xvfb did not start" >&2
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
fi

# A server that outlives each program by a few seconds, since test programs
# run one after another and starting a session costs seconds. The session's
# first program starts wine's background processes, which keep the standard
# handles they inherit until the server goes: here they get /dev/null, never
# the pipe the caller waits on. The lock keeps every other program waiting
# until that first one is done (and is never handed down to wine's processes,
# which would hold it as long as they live).
(
  flock -w 300 9 || exit 1
  if "$wineserver" -p10 </dev/null >/dev/null 2>&1 9>&-; then
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$prefix.lock"
"$wine" "$@" </dev/null | tr -d '\r'
exit "${PIPESTATUS[0]}"
