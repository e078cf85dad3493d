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
source scripts/require-tool.sh
# shellcheck source=scripts/screenshot-common.sh
source scripts/screenshot-common.sh
convert=$(require_tool convert imagemagick ImageMagick)
import=$(require_tool import imagemagick ImageMagick)
xdotool=$(require_tool xdotool xdotool xdotool)
wineserver=$(require_tool wineserver wine "Wine ")
wine=$(dirname "$wineserver")/wine
unset QT_QPA_PLATFORM # the windows platform, on the virtual screen
work=$(mktemp -d "${TMPDIR:-/tmp}/Audio.XXXXXX")
# A prefix of wine's own for the picture, and its server, both gone when the script ends.
export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '"$wineserver" --kill 2>/dev/null || true; rm -rf "$work"' EXIT
"$wine" wineboot >/dev/null 2>&1

(cd "$work" && unzip -q "$zip_file")
program=$(echo "$work"/quaverly-*-windows-x64/quaverly.exe)
music="$work/Música Μουσική"
mkdir "$music"
# Files of 4,000,000 bytes that start with a frame header; the rest is a hole.
mp3() { # name, four header bytes as \x escapes
  printf "$2" >"$music/$1"
  truncate -s 4000000 "$music/$1"
}
mp3 "Morning Walk.mp3" '\xff\xfb\x90\x64' # MPEG-1 Layer III, 128 kbit/s, joint stereo
mp3 "Night Bus.mp3" '\xff\xf3\x80\x64'    # MPEG-2 Layer III, 64 kbit/s
mp3 "Rainy Day.mp3" '\xff\xfb\x94\x04'    # MPEG-1 Layer III, 128 kbit/s, 48 kHz, stereo

# Wine hands the folder, as given in UTF-8, to the program in UTF-16, as Windows would.
"$wine" "$program" "$music" >/dev/null 2>&1 &
disown # ended with the wine server

main=$(timeout 60 "$xdotool" search --sync --onlyvisible --name '^Quaverly$' | head -n 1)
eval "$("$xdotool" getwindowgeometry --shell "$main")" # X, Y, WIDTH, HEIGHT


# The window is mapped before it is drawn: wait for the light blue of its background next to
# the "About" button.
for _ in $(seq 100); do
  shoot
  colour=$("$convert" "$work/screen.png" -format "%[pixel:p{$((X + 100)),$((Y + 364))}]" info:)
  [ "$colour" = "srgb(210,236,255)" ] && break
  sleep 0.2
done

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
