#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On an X server with no window manager, which hands a new window nothing, each exact box takes
# the keyboard when it opens: its Escape works at once. The program starts on a sparse terabyte,
# so that the box is still reading when the focus is looked at.
# Usage: box-takes-the-keyboard.sh PROGRAM
set -uo pipefail
source "$(dirname "$0")/../../scripts/require-tool.sh"
xvfb_run=$(require_tool xvfb-run xvfb "xvfb-run: ") || exit 1
xdotool=$(require_tool xdotool xdotool xdotool) || exit 1

on_screen='
  program=$1 xdotool=$2
  unset QT_QPA_PLATFORM
  folder=$(mktemp -d)
  trap "rm -rf \"\$folder\"" EXIT
  file="$folder/large.mp3"
  { printf "\xff\xfb\x90\x64"; head -c 413 /dev/zero; } >"$file"
  truncate -s 1T "$file"
  failed=0
  # Each row: the shortcut and the title of the box it opens.
  for row in "ctrl+e Exact analysis" "ctrl+shift+e Exact total"; do
    keys=${row%% *} title=${row#* }
    (cd "$folder" && exec "$program" "$file") & pid=$!
    main=$(timeout 30 "$xdotool" search --sync --onlyvisible --name "^Quaverly\$" | head -n 1)
    "$xdotool" windowfocus --sync "$main"
    "$xdotool" key "$keys"
    box=$(timeout 30 "$xdotool" search --sync --onlyvisible --name "^$title\$" | head -n 1)
    focus=""
    for _ in $(seq 50); do
      focus=$("$xdotool" getwindowfocus)
      [ "$focus" = "$box" ] && break
      sleep 0.1
    done
    if [ -z "$box" ] || [ "$focus" != "$box" ]; then
      echo "$title: the box ($box) has not got the keyboard; window $focus has" >&2
      failed=1
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  exit $failed'
"$xvfb_run" --auto-servernum bash -c "$on_screen" on-screen "$1" "$xdotool"
