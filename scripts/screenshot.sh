#!/usr/bin/env bash
# Builds Quaverly, starts it on a virtual screen, opens a folder of generated files, clicks the
# first file so its report shows, clicks "Totals", and writes the picture of the main window to
# docs/screenshot-main.png.
#
#   scripts/screenshot.sh            # build/ (or $QUAVERLY_BUILD_DIR), then the picture
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
output="$repo/docs/screenshot-main.png"

source scripts/screenshot-common.sh
run_on_virtual_screen "$0" "$@"

# From here on: inside the virtual screen.
prepare_screen
program=$2
music="$work/Music"
mkdir "$music"

# Files of 4,000,000 bytes that start with a frame header; the rest is a hole.
mp3() { # name, four header bytes as \x escapes
  printf "$2" >"$music/$1"
  truncate -s 4000000 "$music/$1"
}
mp3 "Morning Walk.mp3" '\xff\xfb\x90\x64' # MPEG-1 Layer III, 128 kbit/s, joint stereo
mp3 "Night Bus.mp3" '\xff\xf3\x80\x64'    # MPEG-2 Layer III, 64 kbit/s
mp3 "Rainy Day.mp3" '\xff\xfb\x94\x04'    # MPEG-1 Layer III, 128 kbit/s, 48 kHz, stereo

(cd "$work" && exec "$program") &
pid=$!

main=$(timeout 30 "$xdotool" search --sync --onlyvisible --name '^Quaverly$' | head -n 1)
eval "$("$xdotool" getwindowgeometry --shell "$main")" # X, Y, WIDTH, HEIGHT


# The window is mapped before it is drawn: wait for the light blue of its background next to
# the "About" button.
for _ in $(seq 50); do
  shoot
  colour=$("$convert" "$work/screen.png" -format "%[pixel:p{$((X + 100)),$((Y + 364))}]" info:)
  [ "$colour" = "srgb(210,236,255)" ] && break
  sleep 0.2
done

# Open Music from the folder list with the keyboard, as its label shows: no window manager runs
# here, so give the window the keyboard first. Shift+Tab goes from the drive list, which has the
# focus, back to the folder list; Down moves to the first subfolder; Enter opens it.
before=$(brightness 200 56 313 136)
"$xdotool" windowfocus --sync "$main"
"$xdotool" key shift+Tab Down Return
wait_for_change 200 56 313 136 "$before"

# The results box (200,200, 313x177) gets the report of the first file (File1 starts at 200,56).
before=$(brightness 200 200 313 177)
"$xdotool" mousemove --sync $((X + 240)) $((Y + 64)) click 1
wait_for_change 200 200 313 177 "$before"

# "Totals" (120,352, 73x25); its labels start at 24,304.
before=$(brightness 24 304 200 36)
"$xdotool" mousemove --sync $((X + 156)) $((Y + 364)) click 1
wait_for_change 24 304 200 36 "$before"
# Off the window, so that no button shows the pointer over it; the run has ended by then.
"$xdotool" mousemove --sync $((X + WIDTH + 40)) $((Y + HEIGHT + 40))
sleep 0.3
shoot
"$convert" "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "Wrote $output (${WIDTH}x${HEIGHT})"
