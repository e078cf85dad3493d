# shellcheck shell=bash
# What the screenshot scripts share; they source it from the repository's root after setting
# `repo`. Not a script of its own.
#
# run_on_virtual_screen SCRIPT ARGS...: outside the virtual screen, installs what is missing,
# builds the program and starts SCRIPT again inside a virtual screen, with "--on-screen PROGRAM";
# inside it, returns at once.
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
  exec "$xvfb_run" --auto-servernum --server-args="-screen 0 1024x768x24" \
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
