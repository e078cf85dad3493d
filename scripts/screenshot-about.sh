#!/usr/bin/env bash
# Builds Quaverly, opens its About window from the main window on a virtual screen and writes
# the picture of the About window to docs/screenshot-about.png.
#
#   scripts/screenshot-about.sh            # build/ (or $QUAVERLY_BUILD_DIR), then the picture
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
output="$repo/docs/screenshot-about.png"

source scripts/screenshot-common.sh
run_on_virtual_screen "$0" "$@"

# From here on: inside the virtual screen.
prepare_screen
program=$2

# The program lists its current folder: an empty one keeps the picture the same everywhere.
(cd "$work" && exec "$program") &
pid=$!

main=$(timeout 30 "$xdotool" search --sync --onlyvisible --name '^Quaverly$' | head -n 1)
# No window manager runs here: give the main window the keyboard, then its "&About" access key.
"$xdotool" windowfocus --sync "$main"
"$xdotool" key alt+a
about=$(timeout 30 "$xdotool" search --sync --onlyvisible --name '^About$' | head -n 1)
eval "$("$xdotool" getwindowgeometry --shell "$about")" # X, Y, WIDTH, HEIGHT

# The window is mapped before it is drawn: take pictures until its light blue shows between
# the title strip and the title text.
probe_x=$((X + 200))
probe_y=$((Y + 38))
for _ in $(seq 50); do
  "$import" -window root "$work/screen.png"
  colour=$("$convert" "$work/screen.png" -format "%[pixel:p{$probe_x,$probe_y}]" info:)
  if [ "$colour" = "srgb(210,236,255)" ]; then
    "$convert" "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
    echo "Wrote $output (${WIDTH}x${HEIGHT})"
    exit 0
  fi
  sleep 0.2
done
echo "The About window was never drawn (last colour at its probe: $colour)" >&2
exit 1
