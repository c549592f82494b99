#!/usr/bin/env bash
# check_zip.sh ZIP VERSION: the portable zip holds, in one folder, the two
# programs, the Chinese catalogue and the README, and nothing else.
set -uo pipefail
zip=$1 version=$2
top=kestrel-$version
listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
expected="$top/ $top/README.txt $top/harrow_chs.qm $top/kestrel-cli.exe $top/kestrel.exe "
[ "$listed" = "$expected" ] || { echo "FAIL: the zip holds: $listed"; exit 1; }
echo "the zip holds: $listed"
