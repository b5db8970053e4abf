#!/usr/bin/env bash
# The real program in a real X server: both windows appear, Start pressed
# with the pointer draws what kivotel-render draws, and closing the view
# window ends the program with status 0.
# Usage: real_window.sh KIVOTEL KIVOTEL-RENDER X11-CLOSE
set -euo pipefail
kivotel=$1 render=$2 close=$3
work=$(mktemp -d)
server=""
viewer=""
cleanup() {
  [ -n "$viewer" ] && kill "$viewer" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A private X server on the first free display number.
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  server=$!
  export DISPLAY=":$n"
  break
done
for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

find_window() { # by its exact caption
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

"$kivotel" >"$work/kivotel.log" 2>&1 &
viewer=$!
view=$(find_window "Orthographical Axonometry of Talvish Surface") || fail "no view window"
panel=$(find_window "Kivotel - Control Panel") || fail "no control panel"

size=$(xdotool getwindowgeometry "$view" | sed -n 's/.*Geometry: //p')
[ "$size" = "500x505" ] || fail "view window client area is $size, not 500x505"
echo "view window $view, client area $size; control panel $panel"

# Start sits at (197, 85), 39 x 20, in the control panel.
"$render" -o "$work/render.png"
# The image control shows the raster from (1, 1); its last column and row are
# clipped by the panel.
convert "$work/render.png" -crop 499x504+0+0 +repage "$work/want.png"
differing() {
  import -window "$view" "$work/screen.png"
  convert "$work/screen.png" -crop 499x504+1+1 +repage "$work/shown.png"
  compare -metric AE "$work/shown.png" "$work/want.png" null: 2>&1 || true
}

# The picture appears as soon as the click has been handled; on a busy
# machine that may take a moment, and a click that comes before the window is
# ready for it is lost, so it is tried again (Start twice draws the same).
count=""
for _ in 1 2 3; do
  xdotool mousemove --window "$panel" 216 95 click 1
  for _ in $(seq 20); do
    count=$(differing)
    [ "$count" = "0" ] && break 2
    sleep 0.25
  done
done
[ "$count" = "0" ] || fail "$count pixels of the view window differ from kivotel-render's picture"
echo "the view window shows kivotel-render's picture pixel for pixel"

# The program must end by itself, with status 0, after what $1 names.
expect_end() {
  for _ in $(seq 200); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$viewer" 2>/dev/null && fail "$1 did not end the program"
  status=0
  wait "$viewer" || status=$?
  viewer=""
  [ "$status" = 0 ] || fail "$1 ended the program with status $status"
  echo "$1 ended the program with status 0"
}

"$close" "$view"
expect_end "closing the view window"

# Exit, clicked with the pointer, ends the program at once with status 0.
"$kivotel" >"$work/kivotel2.log" 2>&1 &
viewer=$!
panel=$(find_window "Kivotel - Control Panel") || fail "no control panel on the second start"
xdotool mousemove --window "$panel" 262 95 click 1
expect_end "Exit"
echo "1 passed, 0 failed"
