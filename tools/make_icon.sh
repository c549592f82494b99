#!/usr/bin/env bash
# Makes resources/kestrel.ico, the Windows window's icon, from the
# project's icon resources/kestrel.png in the sizes Windows asks for (the
# taskbar, Explorer's views, the title bar at 100 % to 200 %). Run it when
# the icon changes; the build takes the .ico as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
# ImageMagick's own convert (elsewhere on PATH there may be another).
convert=/usr/bin/convert
[ -x "$convert" ] || convert=$(command -v convert)
"$convert" resources/kestrel.png -background none -define icon:auto-resize=256,64,48,40,32,24,20,16 \
  resources/kestrel.ico
