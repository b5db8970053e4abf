#!/usr/bin/env bash
# Takes a screenshot of both windows after Start, under a private Xvfb.
# Usage: tools/screenshot.sh [OUTPUT.png]   (default doc/screenshot.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-doc/screenshot.png}
mkdir -p "$(dirname "$out")"
display=":$((150 + RANDOM % 50))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server $viewer 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
./build/kivotel &
viewer=$!
panel=$(xdotool search --sync --onlyvisible --name '^Kivotel - Control Panel$' | head -n 1)
xdotool mousemove --window "$panel" 216 95 click 1
sleep 1
view=$(xdotool search --onlyvisible --name '^Orthographical Axonometry of Talvish Surface$' | head -n 1)
# Both windows where they stand on the screen, on a quiet background.
import -window "$panel" "$out.panel.png"
import -window "$view" "$out.view.png"
convert -size 831x525 xc:'#d8dde3' \
  "$out.panel.png" -geometry +10+11 -composite \
  "$out.view.png" -geometry +321+10 -composite "$out"
rm -f "$out.panel.png" "$out.view.png"
echo "$out"
