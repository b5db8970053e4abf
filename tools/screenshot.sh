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
xsetroot -solid '#3a4a5a' 2>/dev/null || true
./build/kivotel &
viewer=$!
panel=$(xdotool search --sync --onlyvisible --name '^Kivotel - Control Panel$' | head -n 1)
xdotool mousemove --window "$panel" 216 95 click 1
sleep 1
import -window root -crop 831x525+29+80 +repage "$out"
echo "$out"
