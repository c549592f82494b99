#!/usr/bin/env bash
# check_zip.sh ZIP VERSION [SHA256SUMS]: the portable zip holds, in one
# folder, the two programs and the README, the Chinese catalogue in a folder
# Chinese of its own (so that the programs start in English), and nothing
# else; the README says how to switch; the sums, when given, match.
set -uo pipefail
zip=$1 version=$2 sums=${3:-}
top=kestrel-$version
listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
expected="$top/ $top/Chinese/ $top/Chinese/harrow_chs.qm $top/README.txt $top/kestrel-cli.exe $top/kestrel.exe "
[ "$listed" = "$expected" ] || { echo "FAIL: the zip holds: $listed"; exit 1; }
unzip -p "$zip" "$top/README.txt" | tr -d '\r' | grep -q 'copy Chinese\\harrow_chs.qm beside' ||
  { echo "FAIL: the README does not say how to switch to Chinese"; exit 1; }
if [ -n "$sums" ]; then
  (cd "$(dirname "$sums")" && sha256sum --quiet -c "$(basename "$sums")") || { echo "FAIL: SHA256SUMS"; exit 1; }
  grep -q " $(basename "$zip")\$" "$sums" && grep -q -- "-setup.exe\$" "$sums" ||
    { echo "FAIL: SHA256SUMS lacks a download: $(cat "$sums")"; exit 1; }
fi
echo "the zip holds: $listed"
