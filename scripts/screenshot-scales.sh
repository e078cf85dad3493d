#!/usr/bin/env bash
# Builds Quaverly and starts it on a virtual screen at each scale of a high-density screen
# (QT_SCALE_FACTOR 1, 1.5 and 2), with a generated file on its command line (so the file is
# selected and reported), and writes the picture of the main window at each to
# docs/screenshot-scale-1x.png, docs/screenshot-scale-1.5x.png and docs/screenshot-scale-2x.png.
#
#   scripts/screenshot-scales.sh      # build/ (or $QUAVERLY_BUILD_DIR), then the pictures
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
virtual_screen=1280x1024 # room for the window at twice its size

source scripts/screenshot-common.sh
run_on_virtual_screen "$0" "$@"

# From here on: inside the virtual screen.
prepare_screen
program=$2
music="$work/Music"
mkdir "$music"
file="$music/Morning Walk.mp3"
write_stream "$file"

for scale in 1 1.5 2; do
  (cd "$work" && QT_SCALE_FACTOR=$scale exec "$program" "$file") &
  pid=$!
  find_main_window
  # The light blue between the About and Totals buttons, where the design puts it at 1x.
  at() { awk -v pixels="$1" -v scale="$scale" 'BEGIN { printf "%d", pixels * scale }'; }
  wait_for_colour $((main_x + $(at 100))) $((main_y + $(at 364))) "srgb(210,236,255)" \
    "The window at a scale of $scale"
  sleep 0.5
  shoot
  output="$repo/docs/screenshot-scale-${scale}x.png"
  "$convert" "$work/screen.png" -crop "${main_width}x${main_height}+${main_x}+${main_y}" +repage \
    "$output"
  echo "Wrote $output (${main_width}x${main_height})"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
done
