#!/usr/bin/env bash
# Builds Quaverly and starts it on a virtual screen in a folder of generated files, one of them
# cut short, with that one on its command line; writes the picture of its exact analysis box,
# which lists the file's problems, to docs/screenshot-exact-problems.png, and then the picture of
# the exact total's box in mid-run (its last file is a sparse terabyte) to
# docs/screenshot-exact-total.png.
#
#   scripts/screenshot-health.sh      # build/ (or $QUAVERLY_BUILD_DIR), then the pictures
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
problems_output="$repo/docs/screenshot-exact-problems.png"
total_output="$repo/docs/screenshot-exact-total.png"

source scripts/screenshot-common.sh
run_on_virtual_screen "$0" "$@"

# From here on: inside the virtual screen.
prepare_screen
program=$2
music="$work/Music"
mkdir "$music"

walk="$music/Morning Walk.mp3"
write_stream "$walk"
# The same, cut 100 bytes into its last frame, as a broken download is.
cut="$music/Night Drive.mp3"
head -c $(($(stat -c %s "$walk") - 100)) "$walk" >"$cut"
# A file that holds no audio at all.
head -c 5000 /dev/zero | tr '\0' 'A' >"$music/Old Notes.mp3"
# The same stream at the start of a sparse terabyte: the run is still reading it when the
# picture is taken.
cp "$walk" "$music/Sea Sounds.mp3"
truncate -s 1T "$music/Sea Sounds.mp3"

(cd "$work" && exec "$program" "$cut") &
pid=$!
find_main_window
wait_for_colour $((main_x + 100)) $((main_y + 364)) "srgb(210,236,255)" "The window"
sleep 0.5

# Focus the window with a click on its report, then ask for the exact analysis of the file.
"$xdotool" mousemove --sync $((main_x + 330)) $((main_y + 250)) click 1
windows=$("$xdotool" search --onlyvisible --pid "$pid")
"$xdotool" key ctrl+e
box=$(new_window "$windows")
settled_geometry "$box"
wait_for_colour $((X + 4)) $((Y + 4)) "srgb(210,236,255)" "The exact analysis box"
"$xdotool" mousemove --sync $((main_x + main_width + 40)) $((main_y + main_height + 40))
sleep 0.3
shoot
crop_with "$box" "$problems_output"
"$xdotool" windowfocus --sync "$box" key Escape

# The exact total of the folder: three files done, the fourth still being read.
"$xdotool" mousemove --sync $((main_x + 330)) $((main_y + 250)) click 1
windows=$("$xdotool" search --onlyvisible --pid "$pid")
"$xdotool" key ctrl+shift+e
box=$(new_window "$windows")
settled_geometry "$box"
wait_for_colour $((X + 4)) $((Y + 4)) "srgb(210,236,255)" "The exact total box"
"$xdotool" mousemove --sync $((main_x + main_width + 40)) $((main_y + main_height + 40))
sleep 1
shoot
crop_with "$box" "$total_output"
