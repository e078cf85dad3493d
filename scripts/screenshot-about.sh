#!/usr/bin/env bash
# Builds Quaverly, opens its About window from the main window on a virtual screen and writes
# the picture of the About window to docs/screenshot-about.png.
#
#   scripts/screenshot-about.sh            # build/ (or $QUAVERLY_BUILD_DIR), then the picture
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
output="$repo/docs/screenshot-about.png"

if [ "${1:-}" != "--on-screen" ]; then
  scripts/install-deps.sh xvfb xauth imagemagick xdotool
  scripts/build.sh
  build_dir=${QUAVERLY_BUILD_DIR:-build}
  mkdir -p "$repo/docs"
  # 24-bit colour, so the picture shows the colours the windows are drawn in.
  # xvfb-run has no version text: asked for one, it names itself in its complaint.
  xvfb_run=$(scripts/require-tool.sh xvfb-run xvfb "xvfb-run: ")
  exec "$xvfb_run" --auto-servernum --server-args="-screen 0 1024x768x24" \
    "$0" --on-screen "$repo/$build_dir/ui/quaverly"
fi

# From here on: inside the virtual screen.
source "$repo/scripts/require-tool.sh"
convert=$(require_tool convert imagemagick ImageMagick)
import=$(require_tool import imagemagick ImageMagick)
xdotool=$(require_tool xdotool xdotool xdotool)
program=$2
unset QT_QPA_PLATFORM # the X server's windows, not the offscreen ones of the tests
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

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
