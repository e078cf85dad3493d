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

file="$music/Morning Walk.mp3"
write_stream "$file"

(cd "$work" && exec "$program" "$file") &
pid=$!

find_main_window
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
settled_geometry "$box"
wait_for_colour $((X + 4)) $((Y + 4)) "srgb(210,236,255)" "The exact analysis box"
"$xdotool" mousemove --sync $((main_x + main_width + 40)) $((main_y + main_height + 40))
sleep 0.3
shoot
crop_with "$box" "$box_output"
