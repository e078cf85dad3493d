# shellcheck shell=bash
# What the screenshot scripts share; they source it from the repository's root after setting
# `repo`. Not a script of its own.
#
# run_on_virtual_screen SCRIPT ARGS...: outside the virtual screen, installs what is missing,
# builds the program and starts SCRIPT again inside a virtual screen (of `virtual_screen` pixels,
# 1024x768 unless the script sets it), with "--on-screen PROGRAM"; inside it, returns at once.
run_on_virtual_screen() {
  local script=$1
  [ "${2:-}" = "--on-screen" ] && return 0
  scripts/install-deps.sh xvfb xauth imagemagick xdotool
  local build_dir=${QUAVERLY_BUILD_DIR:-build}
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build_dir" -j2 --target quaverly
  mkdir -p "$repo/docs"
  # 24-bit colour, so the pictures show the colours the windows are drawn in.
  # xvfb-run has no version text: asked for one, it names itself in its complaint.
  local xvfb_run
  xvfb_run=$(scripts/require-tool.sh xvfb-run xvfb "xvfb-run: ")
  exec "$xvfb_run" --auto-servernum --server-args="-screen 0 ${virtual_screen:-1024x768}x24" \
    "$script" --on-screen "$repo/$build_dir/ui/quaverly"
}

# Inside the virtual screen: finds the tools, and sets `work` to a fresh folder that is removed,
# with the program started as `pid`, however the script ends.
prepare_screen() {
  source "$repo/scripts/require-tool.sh"
  convert=$(require_tool convert imagemagick ImageMagick)
  import=$(require_tool import imagemagick ImageMagick)
  xdotool=$(require_tool xdotool xdotool xdotool)
  unset QT_QPA_PLATFORM # the X server's windows, not the offscreen ones of the tests
  export LC_ALL=C.UTF-8 # "," and ":" in the numbers, whoever runs the script
  work=$(mktemp -d "${TMPDIR:-/tmp}/Audio.XXXXXX")
  pid=""
  trap stop_and_clean_up EXIT
}

stop_and_clean_up() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}

# The program's main window, once it shows: `main` and its place, main_x, main_y, main_width and
# main_height.
find_main_window() {
  main=$(timeout 30 "$xdotool" search --sync --onlyvisible --name '^Quaverly$' | head -n 1)
  eval "$("$xdotool" getwindowgeometry --shell "$main")" # X, Y, WIDTH, HEIGHT
  main_x=$X main_y=$Y main_width=$WIDTH main_height=$HEIGHT
}

shoot() { "$import" -window root "$work/screen.png"; }
pixel() { "$convert" "$work/screen.png" -format "%[pixel:p{$1,$2}]" info:; }
# The mean brightness of a part of the window at X, Y (as getwindowgeometry --shell sets them),
# in the last picture taken.
brightness() { # left, top, width, height inside the window
    "$convert" "$work/screen.png" -crop "${3}x${4}+$((X + $1))+$((Y + $2))" +repage \
        -colorspace Gray -format "%[fx:mean]" info:
}
# Whether a part of the window comes to look different from before within 20 s: drawn anew.
changed_from() { # left, top, width, height, brightness before
    for _ in $(seq 100); do
        shoot
        [ "$(brightness "$1" "$2" "$3" "$4")" != "$5" ] && return 0
        sleep 0.2
    done
    return 1
}
# The same, or the script ends saying where the window never changed.
wait_for_change() { # left, top, width, height, brightness before
    changed_from "$@" && return 0
    echo "The window never changed at $1,$2 (${3}x$4)" >&2
    exit 1
}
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
# A box takes its size from what it shows, which changes as its run goes on: waits until the
# window has kept one size for a second, and sets X, Y, WIDTH and HEIGHT to its place then.
settled_geometry() { # window id
  local last="" now
  for _ in $(seq 50); do
    now=$("$xdotool" getwindowgeometry --shell "$1")
    [ "$now" = "$last" ] && break
    last=$now
    sleep 1
  done
  eval "$now"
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

# A stream of 8192 frames of MPEG-1 Layer III, 128 kbit/s, 44100 Hz, joint stereo: each a header
# and 413 zero bytes (417 in all), doubled up from one frame. The exact analysis counts them:
# 8192 x 1152 samples = 3:33.995.
write_stream() { # file
  { printf '\xff\xfb\x90\x64'; head -c 413 /dev/zero; } >"$1"
  for _ in $(seq 13); do
    cat "$1" "$1" >"$work/double" && mv "$work/double" "$1"
  done
}

# Inside the virtual screen, for the Windows zip under wine: finds the tools, gives wine a prefix
# of its own in a fresh `work` folder (both gone, with wine's server, however the script ends),
# unpacks the zip there into `unpacked`, and makes the folder `music` of `music_name` with three
# generated files. LC_ALL is C.UTF-8: wine reads its arguments in the locale's character set.
prepare_wine_screen() { # zip
  source "$repo/scripts/require-tool.sh"
  convert=$(require_tool convert imagemagick ImageMagick)
  import=$(require_tool import imagemagick ImageMagick)
  xdotool=$(require_tool xdotool xdotool xdotool)
  wineserver=$(require_tool wineserver wine "Wine ")
  wine=$(dirname "$wineserver")/wine
  unset QT_QPA_PLATFORM # the windows platform, on the virtual screen
  export LC_ALL=C.UTF-8
  work=$(mktemp -d "${TMPDIR:-/tmp}/Audio.XXXXXX")
  export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  trap '"$wineserver" --kill 2>/dev/null || true; rm -rf "$work"' EXIT
  "$wine" wineboot >/dev/null 2>&1
  (cd "$work" && unzip -q "$1")
  unpacked=$(echo "$work"/quaverly-*-windows-x64)
  music_name="Música Μουσική"
  music="$work/$music_name"
  mkdir "$music"
  music_file "Morning Walk.mp3" '\xff\xfb\x90\x64' # MPEG-1 Layer III, 128 kbit/s, joint stereo
  music_file "Night Bus.mp3" '\xff\xf3\x80\x64'    # MPEG-2 Layer III, 64 kbit/s
  music_file "Rainy Day.mp3" '\xff\xfb\x94\x04'    # MPEG-1 Layer III, 128 kbit/s, 48 kHz, stereo
}

# A file of 4,000,000 bytes in `music` that starts with a frame header; the rest is a hole.
music_file() { # name, four header bytes as \x escapes
  printf '%b' "$2" >"$music/$1"
  truncate -s 4000000 "$music/$1"
}

# Starts quaverly.exe from the zip on `music` and waits until its window shows, drawn: `main`,
# and X, Y, WIDTH and HEIGHT its place. Nothing in `main` when no window came within a minute.
start_windows_window() {
  # Wine hands the folder, as given in UTF-8, to the program in UTF-16, as Windows would.
  "$wine" "$unpacked/quaverly.exe" "$music" >/dev/null 2>&1 &
  disown # ended with the wine server
  main=$(timeout 60 "$xdotool" search --sync --onlyvisible --name '^Quaverly$' 2>/dev/null |
    head -n 1)
  [ -n "$main" ] || return 0
  eval "$("$xdotool" getwindowgeometry --shell "$main")"
  # The window is mapped before it is drawn: wait for the light blue of its background next to
  # the "About" button.
  for _ in $(seq 100); do
    shoot
    [ "$(pixel $((X + 100)) $((Y + 364)))" = "srgb(210,236,255)" ] && break
    sleep 0.2
  done
}
