#!/usr/bin/env bash
# Unpacks the Windows zip (scripts/build-windows.sh makes it) into a fresh folder, starts
# quaverly.exe under wine on a virtual screen with a folder of generated files whose name is not
# ASCII given on its command line, clicks the first file so its report shows, clicks "Totals",
# and writes the picture of the window to docs/screenshot-windows.png.
#
#   scripts/screenshot-windows.sh    # dist/quaverly-VERSION-windows-x64.zip, then the picture
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
output="$repo/docs/screenshot-windows.png"
version=$(sed -n 's/^project(quaverly VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip_file="$repo/dist/quaverly-$version-windows-x64.zip"

if [ "${1:-}" != "--on-screen" ]; then
  [ -f "$zip_file" ] || scripts/build-windows.sh
  scripts/install-deps.sh xvfb xauth imagemagick xdotool unzip wine wine64
  xvfb_run=$(scripts/require-tool.sh xvfb-run xvfb "xvfb-run: ")
  exec "$xvfb_run" --auto-servernum --server-args="-screen 0 1024x768x24" "$0" --on-screen
fi

# From here on: inside the virtual screen.
# shellcheck source=scripts/screenshot-common.sh
source scripts/screenshot-common.sh
prepare_wine_screen "$zip_file"
start_windows_window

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
sleep 0.5
shoot
"$convert" "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "Wrote $output (${WIDTH}x${HEIGHT})"
