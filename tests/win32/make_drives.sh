#!/usr/bin/env bash
# make_drives.sh WINE_RUN BASE_PREFIX DRIVES_PREFIX VOLUMES_DIR
# Prepares a fresh wine prefix with drives for the Win32 drive tests: a copy
# of the base prefix (quick and small) whose drive
# letters D: to J: are folders under VOLUMES_DIR. wine reports a drive as
# removable when its type in HKLM\Software\Wine\Drives is "floppy" and takes
# the volume label from .windows-label in the folder. The layout is written to
# C:\kestrel-drives.txt in the prefix, where the tests read what to expect.
set -euo pipefail
# A step that fails says which, even one whose own output is kept quiet.
trap 'echo "make_drives.sh: line $LINENO failed (status $?): $BASH_COMMAND" >&2' ERR
wine_run=$1 base=$2 drives=$3 volumes=$4

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
# Quiet but for the errors that end wine before a program starts.
export WINEDEBUG=-all,err+module,err+virtual WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY KESTREL_WINEPREFIX

# The base prefix is made on first use by tests/support/wine-run.sh.
"$wine_run" "$base" cmd /c exit 0 >/dev/null

WINEPREFIX=$drives "$wineserver" -k 2>/dev/null || true
rm -rf "$drives" "$volumes"
# Hard links for the system DLLs only; everything else is copied, so the
# base prefix stays as it was, and the users' temporary folders are left
# out: the other tests work there at the same time, and a hard link, made
# or dropped, moves a file's change time, which a job reading a ROM file
# there takes for the file changing under it. Copied, not linked: what
# wine may rewrite in place (the registry above all). tar's status 1 says
# a file changed while it was read (the base's registry being saved).
mkdir -p "$drives"
system=(drive_c/windows/system32 drive_c/windows/syswow64 drive_c/windows/winsxs)
# A file of the other tests' that comes or goes while tar reads is no
# fault of the copy.
copy_status=0
tar -C "$base" --ignore-failed-read --warning=no-file-changed --warning=no-file-removed \
  --warning=no-file-shrank --exclude='./drive_c/users/*/Temp/*' \
  --exclude='./drive_c/users/*/AppData/Local/Temp/*' "${system[@]/#/--exclude=./}" -cf - . |
  tar -C "$drives" -xf - || copy_status=("${PIPESTATUS[@]}")
[ "${copy_status[0]}" -le 1 ] && [ "${copy_status[1]:-0}" -eq 0 ]
for dir in "${system[@]}"; do
  [ ! -d "$base/$dir" ] || cp -al "$base/$dir" "$drives/$dir"
done
mkdir -p "$volumes"

# A status file: a byte pattern in which no two 512-byte sectors are alike,
# and the identification text at 0x8000, 2048 bytes before the end.
status_file() {  # status_file PATH ID_TEXT
  perl -e '
    my ($path, $id) = @ARGV;
    my $data = join "", map { chr(($_ * 7 + ($_ >> 9)) & 255) } 0 .. 0x8000 + 2048 - 1;
    substr($data, 0x8000, length($id) + 1) = $id . "\0";
    open my $f, ">:raw", $path or die "$path: $!";
    print $f $data;
    close $f or die;
  ' "$1" "$2"
}

layout=$drives/drive_c/kestrel-drives.txt
{
  echo "# letter type label role id-text (- for no status file); written by make_drives.sh"
} >"$layout"

# One server for all the registry edits below (its stdio away from the
# caller's pipe, which it would otherwise hold open).
WINEPREFIX=$drives "$wineserver" -p10 </dev/null >/dev/null 2>&1 || true

# drive LETTER TYPE LABEL ROLE [ID_TEXT]
drive() {
  local letter=$1 type=$2 label=$3 role=$4 id=${5-}
  local dir=$volumes/$letter
  mkdir -p "$dir"
  printf '%s' "$label" >"$dir/.windows-label"
  [ -z "$id" ] || status_file "$dir/X-BRIDGE.DMP" "$id"
  ln -sfn "$dir" "$drives/dosdevices/${letter,,}:"
  # reg's own words only when it fails.
  WINEPREFIX=$drives "$wine" reg add 'HKLM\Software\Wine\Drives' /v "${letter,,}:" /t REG_SZ /d "$type" /f \
    </dev/null >"$drives/make_drives-reg.log" 2>&1 || { cat "$drives/make_drives-reg.log" >&2; return 1; }
  echo "$letter $( [ "$type" = floppy ] && echo removable || echo fixed ) $label $role ${id:--}" >>"$layout"
}

# Every volume that must be passed over sits below the adapter's letter.
drive D floppy ngp-link      lower-case-label NGP-LOWER-LABEL
drive E hd     NGP           fixed            NGP-FIXED-DRIVE
drive F floppy NGPX          wrong-id         XBRIDGE-WRONG-ID
drive G floppy NGP           no-status-file
drive H floppy NGP-ADAPTER   adapter          "NGP-LINK-FW-1.23 AND MORE"
drive I floppy NGP2          second-adapter   NGP-SECOND
drive J floppy SCRATCH       scratch
# Not scanned (a fixed drive): an adapter folder whose files are FIFOs, as
# a hostile volume could hold them.
drive K hd     HOSTILE       hostile
mkdir -p "$volumes/K/fifo"
status_file "$volumes/K/fifo/X-BRIDGE.DMP" NGP-FIFO
mkfifo "$volumes/K/fifo/CMD.CMD" "$volumes/K/fifo/DUMP.ROM"
echo "device_info NGP-LINK-FW-1.23" >>"$layout"

# wine reads the drive types when its server starts.
WINEPREFIX=$drives "$wineserver" -k 2>/dev/null || true
WINEPREFIX=$drives "$wineserver" -w
