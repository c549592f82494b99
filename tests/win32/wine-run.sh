#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM.exe [ARGS...]
# Runs a Windows test program under wine, headless and quiet, in the wine
# prefix PREFIX (KESTREL_WINEPREFIX, when set, takes its place: the Win32
# drive tests use a prefix with removable drives of their own). A missing
# prefix is created first, once, even when several programs start at the
# same time. Carriage returns are dropped from the program's output so that
# gtest discovery reads the test names as they are.
set -uo pipefail
prefix=${KESTREL_WINEPREFIX:-$1}
shift

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Debian's wine64 loader runs 64-bit programs with or without wine32.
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
      "$wine" wineboot -i </dev/null >/dev/null 2>&1 9>&-
      "$wineserver" -w 9>&-
      touch "$prefix/.kestrel-ready"
    fi
  ) 9>"$prefix.lock" || { echo "wine-run.sh: cannot create the wine prefix $prefix" >&2; exit 1; }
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
