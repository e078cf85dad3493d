#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed program, started on a virtual X server, shows a window whose class (WM_CLASS) is
# the one its desktop entry names (StartupWMClass), so that a dock groups the two.
# Usage: window-class-matches-desktop-entry.sh DESKTOP_FILE PROGRAM
set -uo pipefail
source "$(dirname "$0")/../../scripts/require-tool.sh"
xvfb_run=$(require_tool xvfb-run xvfb "xvfb-run: ") || exit 1
xdotool=$(require_tool xdotool xdotool xdotool) || exit 1
desktop=$1 program=$2

class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
if [ -z "$class" ]; then
  echo "$desktop names no window class (StartupWMClass)" >&2
  exit 1
fi
# Inside the virtual screen: start the program, wait (with a generous deadline) for a window of
# that class, and end the program however the wait ended.
on_screen='
  unset QT_QPA_PLATFORM
  "$1" & pid=$!
  timeout 60 "$2" search --sync --class "^$3\$" >/dev/null
  status=$?
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit $status'
if ! "$xvfb_run" --auto-servernum bash -c "$on_screen" on-screen "$program" "$xdotool" "$class"
then
  echo "no window of class $class appeared within 60 s" >&2
  exit 1
fi
