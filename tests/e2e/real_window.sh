#!/usr/bin/env bash
# The real program in a real X server with a window manager (openbox): both
# windows appear with their frames in place, the control panel belongs to the
# view window (minimised and restored with it), the windows keep their pixel
# sizes on a dense screen, Start pressed with the pointer draws what
# kivotel-render draws, and closing the view window ends the program with
# status 0; F11 puts the view window full screen and back. Then the patch
# editor: a held key is one step of the history,
# Undo and Redo keys work with the focus in a field, the editor belongs to
# the view window, dialogs open centred on the window they belong to, and
# the windows' places and the palette are kept for the next start (in a
# settings folder of the test's own), full screen not taken for a place,
# until --reset-settings. The patch editor opens beside the view window.
# Usage: real_window.sh KIVOTEL KIVOTEL-RENDER X11-CLOSE PATCH-FILE
set -euo pipefail
kivotel=$1 render=$2 close=$3 patch=$4
work=$(mktemp -d)
server=""
viewer=""
cleanup() {
  [ -n "$viewer" ] && kill "$viewer" 2>/dev/null || true
  [ -n "${manager:-}" ] && kill "$manager" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A private X server on a display number it picks itself and tells once it
# takes connections: a number chosen here could be taken by another server
# starting at the same moment, and a client would then reach that one. It
# does not reset when its last client leaves, as it would after xdpyinfo
# below: a client connecting during a reset may be turned away.
# A screen with room for the patch editor beside the view window.
screen=1920x1080
Xvfb -noreset -displayfd 3 -screen 0 ${screen}x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 200); do [ -s "$work/display" ] || ! kill -0 "$server" 2>/dev/null && break; sleep 0.1; done
number=$(head -n 1 "$work/display")
[ -n "$number" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$number"
xdpyinfo >/dev/null 2>&1 || { cat "$work/xvfb.log" >&2; fail "Xvfb does not answer on $DISPLAY"; }
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_ENABLE_HIGHDPI_SCALING QT_SCALE_FACTOR
# The program's settings in the test's own folder, never the user's.
export XDG_CONFIG_HOME="$work/config"

# A window manager that decorates windows, as on a desktop; started again
# if it ends at once, as it may on a busy machine.
manager_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep "window id #" >/dev/null; }
for _ in 1 2 3; do
  openbox >"$work/openbox.log" 2>&1 &
  manager=$!
  for _ in $(seq 300); do manager_ready || ! kill -0 "$manager" 2>/dev/null && break; sleep 0.1; done
  manager_ready && break
  kill "$manager" 2>/dev/null || true
  sleep 1
done
manager_ready || {
  cat "$work/openbox.log" "$work/xvfb.log" >&2
  kill -0 "$server" 2>/dev/null || echo "Xvfb has ended" >&2
  fail "openbox did not start"
}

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

client_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
map_state() { xwininfo -id "$1" | awk '/Map State:/ {print $3}'; }
# The outer frame's top-left corner: the client's, less the frame's extents.
frame_at() {
  local x y extents
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {print $4}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y:/ {print $4}')
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$extents" ] || { echo "none"; return; }
  IFS=, read -r left _ top _ <<<"$extents"
  echo "$((x - left)),$((y - top))"
}
wait_state() { # window, state: IsViewable or IsUnMapped
  for _ in $(seq 50); do [ "$(map_state "$1")" = "$2" ] && return 0; sleep 0.1; done
  return 1
}
# A window the view window owns: the window manager knows it as the view
# window's transient, so minimising the view window takes it along and
# restoring brings both back.
check_owned() { # window, its name
  local owner
  owner=$(xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
  [ -n "$owner" ] && [ "$((owner))" = "$((view))" ] || fail "the $2 is not owned by the view window"
  xdotool windowminimize "$view"
  wait_state "$view" IsUnMapped || fail "the view window did not minimise with the $2"
  wait_state "$1" IsUnMapped || fail "minimising the view window left the $2 on screen"
  xdotool windowactivate "$view" 2>/dev/null || xdotool windowmap "$view"
  wait_state "$view" IsViewable || fail "the view window did not come back"
  wait_state "$1" IsViewable || fail "restoring the view window did not bring the $2 back"
  echo "the $2 is minimised and restored with the view window"
}
check_windows() { # what: the client areas at their sizes, the frames in place
  local size
  size=$(client_size "$view")
  [ "$size" = "500x505" ] || fail "$1: view window client area is $size, not 500x505"
  # The controls' 304 x 113 below the menu bar.
  size=$(client_size "$panel")
  menu=$(( ${size#*x} - 113 ))
  [ "${size%x*}" = 304 ] && [ "$menu" -gt 10 ] && [ "$menu" -lt 60 ] ||
    fail "$1: control panel client area is $size, not 304 x 113 below a menu bar"
  local at
  for _ in $(seq 50); do [ "$(frame_at "$view")" = "350,90" ] && break; sleep 0.1; done
  at=$(frame_at "$view")
  [ "$at" = "350,90" ] || fail "$1: the view window's frame is at $at, not 350,90"
  at=$(frame_at "$panel")
  [ "$at" = "39,91" ] || fail "$1: the control panel's frame is at $at, not 39,91"
  echo "$1: client areas 500x505 and $size, frames at 350,90 and 39,91"
}

check_windows "start-up"
echo "view window $view; control panel $panel"

# The panel belongs to the view window.
check_owned "$panel" "control panel"

# The raster area shows the raster from (1, 1); its last column and row are
# hidden by the panel.
want() { # the renderer's picture, with its options
  "$render" "$@" -o "$work/render.png"
  convert "$work/render.png" -crop 499x504+0+0 +repage "$work/want.png"
}
want
differing() {
  import -window "$view" "$work/screen.png"
  convert "$work/screen.png" -crop 499x504+1+1 +repage "$work/shown.png"
  compare -metric AE "$work/shown.png" "$work/want.png" null: 2>&1 || true
}

# The picture appears as soon as the click has been handled; on a busy
# machine that may take a moment, and a click that comes before the window is
# ready for it is lost, so it is tried again (Start twice draws the same).
# Start sits at (197, 85), 39 x 20, among the controls below the menu bar.
press_start_until_shown() {
  local count=""
  for _ in 1 2 3; do
    xdotool mousemove --window "$panel" 216 $((95 + menu)) click 1
    for _ in $(seq 20); do
      count=$(differing)
      [ "$count" = "0" ] && break 2
      sleep 0.25
    done
  done
  [ "$count" = "0" ] || fail "$1: $count pixels of the view window differ from kivotel-render's picture"
  echo "$1: the view window shows kivotel-render's picture pixel for pixel"
}
press_start_until_shown "Start"

# A real drag with the pointer, away from the patch's handles: 20 pixels to
# the left and 10 down turn the view by 10 and 5 degrees.
shown_until() { # what, then the renderer's options for the picture expected
  local what=$1 count=""
  shift
  want "$@"
  for _ in $(seq 40); do
    count=$(differing)
    [ "$count" = "0" ] && break
    sleep 0.25
  done
  [ "$count" = "0" ] || fail "$what: $count pixels of the view window differ from kivotel-render $*"
  echo "$what: the view window shows kivotel-render $* pixel for pixel"
}
xdotool mousemove --window "$view" 471 31 mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove --window "$view" $((471 - 2 * step)) $((31 + step)); sleep 0.02
done
xdotool mouseup 1
shown_until "a drag" --alfa 30 --beta 35

# F11 in the view window: full screen under the window manager, its client
# area the whole screen; F11 again, the window as it was, the same picture.
size_until() { # the client size wanted, then what for
  for _ in $(seq 50); do [ "$(client_size "$view")" = "$1" ] && return 0; sleep 0.1; done
  fail "$2: the view window is $(client_size "$view"), not $1"
}
xdotool windowactivate --sync "$view" 2>/dev/null || true
xdotool key F11
size_until "$screen" "F11"
xdotool key F11
size_until 500x505 "F11 again"
shown_until "full screen and back" --alfa 30 --beta 35
echo "F11 puts the view window full screen and back"
want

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
view=$(find_window "Orthographical Axonometry of Talvish Surface") || fail "no view window on the second start"
panel=$(find_window "Kivotel - Control Panel") || fail "no control panel on the second start"
check_windows "second start"
xdotool mousemove --window "$panel" 262 $((95 + menu)) click 1
expect_end "Exit"

# Started with a patch file, Start draws that patch.
"$kivotel" "$patch" >"$work/kivotel4.log" 2>&1 &
viewer=$!
view=$(find_window "Orthographical Axonometry of Talvish Surface") || fail "no view window with a patch file"
panel=$(find_window "Kivotel - Control Panel") || fail "no control panel with a patch file"
check_windows "with a patch file"
want --patch "$patch"
press_start_until_shown "with $(basename "$patch")"
"$close" "$view"
expect_end "closing the view window with a patch file"
want

# A screen of 144 dots per inch: the windows keep their pixel sizes, and the
# picture its pixels.
echo "Xft.dpi: 144" | xrdb -merge
"$kivotel" >"$work/kivotel3.log" 2>&1 &
viewer=$!
view=$(find_window "Orthographical Axonometry of Talvish Surface") || fail "no view window at 144 dpi"
panel=$(find_window "Kivotel - Control Panel") || fail "no control panel at 144 dpi"
check_windows "at 144 dpi"
press_start_until_shown "at 144 dpi"
"$close" "$view"
expect_end "closing the view window at 144 dpi"

# ---- The patch editor, with a real keyboard ----
echo "Xft.dpi: 96" | xrdb -merge
"$kivotel" >"$work/kivotel5.log" 2>&1 &
viewer=$!
view=$(find_window "Orthographical Axonometry of Talvish Surface") || fail "no view window for the editor"
panel=$(find_window "Kivotel - Control Panel") || fail "no control panel for the editor"
check_windows "for the editor"
want
press_start_until_shown "before editing"
xdotool windowactivate --sync "$panel" 2>/dev/null || true
xdotool key ctrl+e
editor=$(find_window "Kivotel - Patch - Standard Patch") || fail "Ctrl+E opened no patch editor"
xdotool windowactivate --sync "$editor" 2>/dev/null || true
sleep 0.5

# The editor belongs to the view window too.
check_owned "$editor" "patch editor"

# It opens beside the view window, to its right and level with it, where the
# screen has room, hiding nothing of the picture: the picture is read off
# the screen below with the editor where it opened.
# Beside: right of the picture and level with it, within a frame's width
# (the client areas are compared: a window manager may report a frame's
# extents later than the window is placed, or change them).
client_at() { xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}'; }
is_beside() {
  local vx vy ex ey picture_w
  IFS=, read -r vx vy <<<"$(client_at "$view")"
  IFS=, read -r ex ey <<<"$(client_at "$editor")"
  picture_w=$(client_size "$view" | cut -dx -f1)
  [ "$ex" -ge "$((vx + picture_w))" ] && [ "$ex" -le "$((vx + picture_w + 64))" ] &&
    [ "$((ey - vy))" -ge -64 ] && [ "$((ey - vy))" -le 64 ]
}
for _ in $(seq 50); do is_beside && break; sleep 0.1; done
is_beside ||
  fail "the patch editor's client area is at $(client_at "$editor"), not beside the view window's at $(client_at "$view"), $(client_size "$view")"
beside=$(frame_at "$editor")
echo "the patch editor opens beside the view window, at $beside"

# Up held for 1.5 s in the focused field (the first: x of the point at
# (0, 0)) repeats many times, and is one step: one Ctrl+Z in the field gives
# the start-up picture back. Ctrl+Shift+Z and Ctrl+Y redo it, from the field.
differs_until() { # what: the picture is no longer kivotel-render's start-up one
  local count=""
  for _ in $(seq 40); do
    count=$(differing)
    [ "$count" != "0" ] && break
    sleep 0.25
  done
  [ "$count" != "0" ] || fail "$1: the view window still shows the start-up picture"
  echo "$1: the picture changed"
}
xdotool windowactivate --sync "$editor" 2>/dev/null || true
xdotool keydown Up; sleep 1.5; xdotool keyup Up
differs_until "a held Up"
xdotool key ctrl+z
shown_until "one Ctrl+Z after a held key"
xdotool key ctrl+shift+z
differs_until "Ctrl+Shift+Z in a field"
xdotool key ctrl+z
shown_until "Ctrl+Z again"
xdotool key ctrl+y
differs_until "Ctrl+Y in a field"
xdotool key ctrl+z
shown_until "Ctrl+Z once more"

# Dialogs open centred on the window they belong to: Help > Keys (F1) from
# the view window.
centre_of() { # a window's frame centre
  local x y w h extents left right top bottom
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {print $4}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y:/ {print $4}')
  w=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
  h=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
  echo "$((x + w / 2)),$((y + h / 2))"
}
near() { # two points within 30 pixels of each other in both directions
  local ax ay bx by
  IFS=, read -r ax ay <<<"$1"; IFS=, read -r bx by <<<"$2"
  [ $((ax - bx)) -le 30 ] && [ $((bx - ax)) -le 30 ] && [ $((ay - by)) -le 30 ] && [ $((by - ay)) -le 30 ]
}
xdotool windowactivate --sync "$view" 2>/dev/null || true
xdotool key F1
keys=$(find_window "Kivotel - Keys") || fail "F1 opened no Keys box"
sleep 0.5
near "$(centre_of "$keys")" "$(centre_of "$view")" ||
  fail "the Keys box is centred at $(centre_of "$keys") ($(xwininfo -id "$keys" | grep -E "Width|Height|upper-left" | tr -s " " | tr "\n" " ")), not on the view window at $(centre_of "$view")"
owner=$(xprop -id "$keys" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[ -n "$owner" ] && [ "$((owner))" = "$((view))" ] || fail "the Keys box is not owned by the view window"
echo "the Keys box opens centred on the view window, owned by it"
xdotool key Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name "^Kivotel - Keys\$" >/dev/null 2>&1 || break; sleep 0.1; done
# The windows' places last: the panel moved, the next start puts it there
# again; --reset-settings gives the start-up places back.
xdotool windowmove --sync "$panel" 60 420 2>/dev/null || xdotool windowmove "$panel" 60 420
xdotool windowmove --sync "$editor" 1000 560 2>/dev/null || xdotool windowmove "$editor" 1000 560
sleep 0.5
moved=$(frame_at "$panel")
[ "$moved" != "39,91" ] || fail "the control panel did not move"
edited=$(frame_at "$editor")
[ "$edited" != "$beside" ] || fail "the patch editor did not move"
"$close" "$view"
expect_end "closing the view window after editing"

"$kivotel" >"$work/kivotel6.log" 2>&1 &
viewer=$!
view=$(find_window "Orthographical Axonometry of Talvish Surface") || fail "no view window on the start after moving"
panel=$(find_window "Kivotel - Control Panel") || fail "no control panel on the start after moving"
for _ in $(seq 50); do [ "$(frame_at "$panel")" = "$moved" ] && break; sleep 0.1; done
[ "$(frame_at "$panel")" = "$moved" ] || fail "the control panel starts at $(frame_at "$panel"), not where it was left, $moved"
echo "the control panel starts where it was left, at $moved"
# Quitting in full screen keeps the view window's place from before it.
placed=$(frame_at "$view")
xdotool windowactivate --sync "$view" 2>/dev/null || true
xdotool key F11
size_until "$screen" "F11 before quitting"
"$close" "$view"
expect_end "closing the view window in full screen"

"$kivotel" >"$work/kivotel8.log" 2>&1 &
viewer=$!
view=$(find_window "Orthographical Axonometry of Talvish Surface") || fail "no view window after quitting in full screen"
panel=$(find_window "Kivotel - Control Panel") || fail "no control panel after quitting in full screen"
for _ in $(seq 50); do [ "$(frame_at "$view")" = "$placed" ] && break; sleep 0.1; done
[ "$(frame_at "$view")" = "$placed" ] ||
  fail "after quitting in full screen the view window starts at $(frame_at "$view"), not at $placed"
size_until 500x505 "the start after quitting in full screen"
echo "quitting in full screen keeps the view window's place, $placed"
# The patch editor opens where it was left.
xdotool windowactivate --sync "$panel" 2>/dev/null || true
xdotool key ctrl+e
editor=$(find_window "Kivotel - Patch - Standard Patch") || fail "Ctrl+E opened no patch editor after the places were kept"
for _ in $(seq 50); do [ "$(frame_at "$editor")" = "$edited" ] && break; sleep 0.1; done
[ "$(frame_at "$editor")" = "$edited" ] ||
  fail "the patch editor opens at $(frame_at "$editor"), not where it was left, $edited"
echo "the patch editor opens where it was left, at $edited"
"$close" "$view"
expect_end "closing the view window after the places were kept"

"$kivotel" --reset-settings >"$work/kivotel7.log" 2>&1 &
viewer=$!
view=$(find_window "Orthographical Axonometry of Talvish Surface") || fail "no view window after --reset-settings"
panel=$(find_window "Kivotel - Control Panel") || fail "no control panel after --reset-settings"
check_windows "after --reset-settings"
press_start_until_shown "after --reset-settings"
"$close" "$view"
expect_end "closing the view window after --reset-settings"

echo "1 passed, 0 failed"
