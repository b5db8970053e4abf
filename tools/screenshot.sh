#!/usr/bin/env bash
# Takes a screenshot of both windows after Start, framed by a window manager
# (openbox), under a private Xvfb.
# Usage: tools/screenshot.sh [OUTPUT.png]   (default doc/screenshot.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-doc/screenshot.png}
mkdir -p "$(dirname "$out")"
# Xvfb picks a free display number itself and tells it once it is ready.
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
server=$!
manager="" viewer=""
trap 'kill $viewer $manager $server 2>/dev/null || true; rm -f "$number"' EXIT
for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
[ -s "$number" ] || { echo "screenshot.sh: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$number")"
export DISPLAY
openbox >/dev/null 2>&1 &
manager=$!
sleep 1
xsetroot -solid '#d8dde3' # a quiet background
./build/kivotel &
viewer=$!
panel=$(xdotool search --sync --onlyvisible --name '^Kivotel - Control Panel$' | head -n 1)
sleep 0.5
# Start lies at (216, 95) among the controls, below the menu bar.
height=$(xwininfo -id "$panel" | awk '/Height:/ {print $2}')
xdotool mousemove --window "$panel" 216 $((95 + height - 113)) click 1
sleep 1
xdotool mousemove 1000 700
# Both windows where they stand on the screen, frames included.
import -window root -crop 830x545+30+80 +repage "$out"
echo "$out"
