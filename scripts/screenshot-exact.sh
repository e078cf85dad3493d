#!/usr/bin/env bash
# Builds Quaverly, starts it on a virtual screen with a generated file on its command line (so
# the file is selected and reported), right-clicks the report and writes the picture of the
# context menu to docs/screenshot-context-menu.png; then chooses "Exact analysis" and writes the
# picture of its box over the window to docs/screenshot-exact-analysis.png.
#
#   scripts/screenshot-exact.sh      # build/ (or $QUAVERLY_BUILD_DIR), then the pictures
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
menu_output="$repo/docs/screenshot-context-menu.png"
box_output="$repo/docs/screenshot-exact-analysis.png"

source scripts/screenshot-common.sh
run_on_virtual_screen "$0" "$@"

# From here on: inside the virtual screen.
prepare_screen
program=$2
music="$work/Music"
mkdir "$music"

# A stream of 8192 frames of MPEG-1 Layer III, 128 kbit/s, 44100 Hz, joint stereo: each a header
# and 413 zero bytes (417 in all), doubled up from one frame. The exact analysis counts them:
# 8192 x 1152 samples = 3:33.995.
file="$music/Morning Walk.mp3"
{ printf '\xff\xfb\x90\x64'; head -c 413 /dev/zero; } >"$file"
for _ in $(seq 13); do
  cat "$file" "$file" >"$work/double" && mv "$work/double" "$file"
done

(cd "$work" && exec "$program" "$file") &
pid=$!

main=$(timeout 30 "$xdotool" search --sync --onlyvisible --name '^Quaverly$' | head -n 1)
eval "$("$xdotool" getwindowgeometry --shell "$main")" # X, Y, WIDTH, HEIGHT
main_x=$X main_y=$Y main_width=$WIDTH main_height=$HEIGHT

shoot() { "$import" -window root "$work/screen.png"; }
pixel() { "$convert" "$work/screen.png" -format "%[pixel:p{$1,$2}]" info:; }
# Waits until the screen shows the colour at a point.
wait_for_colour() { # x, y, colour, what
  for _ in $(seq 50); do
    shoot
    [ "$(pixel "$1" "$2")" = "$3" ] && return 0
    sleep 0.2
  done
  echo "$4 never showed (last colour at $1,$2: $(pixel "$1" "$2"))" >&2
  exit 1
}
# The picture of the main window, widened to take in a window that reaches past it.
crop_with() { # window id, output
  eval "$("$xdotool" getwindowgeometry --shell "$1")"
  local left=$((X < main_x ? X : main_x)) top=$((Y < main_y ? Y : main_y))
  local right=$((X + WIDTH > main_x + main_width ? X + WIDTH : main_x + main_width))
  local bottom=$((Y + HEIGHT > main_y + main_height ? Y + HEIGHT : main_y + main_height))
  "$convert" "$work/screen.png" -crop "$((right - left))x$((bottom - top))+${left}+${top}" \
    +repage "$2"
  echo "Wrote $2 ($((right - left))x$((bottom - top)))"
}
# The window of the program that appeared since the list of windows given.
new_window() { # windows before
  for _ in $(seq 50); do
    for window in $("$xdotool" search --onlyvisible --pid "$pid" 2>/dev/null); do
      if ! grep -qx "$window" <<<"$1"; then
        echo "$window"
        return 0
      fi
    done
    sleep 0.2
  done
  echo "No new window appeared" >&2
  exit 1
}

# The report of the file shows once the window is drawn: the text is black on white at the
# start of its first line ("Results:", the results box is at 200,200).
wait_for_colour $((main_x + 100)) $((main_y + 364)) "srgb(210,236,255)" "The window"
sleep 0.5

# Right-click the lower part of the report, where the menu has room below the pointer.
windows=$("$xdotool" search --onlyvisible --pid "$pid")
"$xdotool" mousemove --sync $((main_x + 330)) $((main_y + 250)) click 3
menu=$(new_window "$windows")
sleep 0.5
shoot
crop_with "$menu" "$menu_output"

# Choose "Exact analysis" with its shortcut letter, as the menu underlines it.
windows=$("$xdotool" search --onlyvisible --pid "$pid")
"$xdotool" key x
box=$(new_window "$windows")
eval "$("$xdotool" getwindowgeometry --shell "$box")"
wait_for_colour $((X + 4)) $((Y + 4)) "srgb(210,236,255)" "The exact analysis box"
"$xdotool" mousemove --sync $((main_x + main_width + 40)) $((main_y + main_height + 40))
sleep 0.3
shoot
crop_with "$box" "$box_output"
