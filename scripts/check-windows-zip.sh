#!/usr/bin/env bash
# Proves from the Windows zip (scripts/build-windows.sh makes it) that the program runs as a user
# would use it: unpacks the zip into a fresh folder, starts quaverly.exe under wine on a virtual
# screen with a folder of generated files whose name is not ASCII given on its command line, and
# uses the window with the pointer and the keyboard. Then runs quaverly-report.exe from the zip
# on the same folder and a file of it with a non-ASCII name, against the Linux build. Each check
# prints one line, "ok ..." or "FAIL ..."; the status is 1 when any fails.
#
#   scripts/check-windows-zip.sh [ZIP] [--linux-report PROGRAM]
#
# ZIP is dist/quaverly-VERSION-windows-x64.zip by default. PROGRAM is the Linux build's
# quaverly-report, $QUAVERLY_LINUX_REPORT or build/cli/quaverly-report by default.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

if [ "${1:-}" != "--on-screen" ]; then
  version=$(sed -n 's/^project(quaverly VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  zip_file="$repo/dist/quaverly-$version-windows-x64.zip"
  linux_report=${QUAVERLY_LINUX_REPORT:-$repo/build/cli/quaverly-report}
  while [ $# -gt 0 ]; do
    case $1 in
    --linux-report) linux_report=$2 && shift 2 ;;
    -h | --help) sed -n '2,12s/^# \{0,1\}//p' "$0" && exit 0 ;;
    *) zip_file=$1 && shift ;;
    esac
  done
  if [ ! -f "$zip_file" ]; then
    echo "No zip at $zip_file: scripts/build-windows.sh makes it" >&2
    exit 2
  fi
  if [ ! -x "$linux_report" ]; then
    echo "No Linux quaverly-report at $linux_report: build it, or name it with --linux-report" >&2
    exit 2
  fi
  scripts/install-deps.sh xvfb xauth imagemagick xdotool unzip wine wine64
  xvfb_run=$(scripts/require-tool.sh xvfb-run xvfb "xvfb-run: ")
  # Absolute paths: the script runs again from the repository's root.
  exec "$xvfb_run" --auto-servernum --server-args="-screen 0 1024x768x24" "$0" --on-screen \
    "$(realpath "$zip_file")" "$(realpath "$linux_report")"
fi

# From here on: inside the virtual screen.
zip_file=$2 linux_report=$3
# shellcheck source=scripts/screenshot-common.sh
source scripts/screenshot-common.sh
started=$SECONDS
prepare_wine_screen "$zip_file"
odd_name="Été ♪ 日本.mp3"
music_file "$odd_name" '\xff\xfb\x90\x64' # the name reaches the program in UTF-16

failed=0
pass() { echo "ok $*"; }
fail() {
  echo "FAIL $*"
  failed=1
}

# The first visible window whose name matches, waiting for it some seconds.
window_named() { # pattern, seconds
  timeout "$2" "$xdotool" search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}
# Waits until no visible window has the name any more.
gone() { # pattern
  for _ in $(seq 50); do
    "$xdotool" search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  return 1
}
# A box takes its size from what it shows: waits until the window has kept one picture of itself
# for two seconds in a row, i.e. its run has stopped changing it.
settles() { # window id
  # The box's geometry stays here: the caller's X and Y are the main window's.
  local last="" now X Y WIDTH HEIGHT
  for _ in $(seq 60); do
    eval "$("$xdotool" getwindowgeometry --shell "$1")" || return 1
    "$import" -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/box.png"
    now=$(md5sum <"$work/box.png")
    [ "$now" = "$last" ] && return 0
    last=$now
    sleep 1
  done
  return 1
}

# Wine's own window, shown when a program dies of an unhandled exception, named in a failure.
crashed() {
  if "$xdotool" search --onlyvisible --name '^Program Error$' >/dev/null 2>&1; then
    echo " (quaverly.exe crashed: wine shows its \"Program Error\" window)"
  fi
}

# The window under wine, with the pointer and the keyboard. Each step needs the ones before it;
# the first that fails ends them, and the batch command is checked still.
use_window() {
  local main
  start_windows_window
  if [ -z "$main" ]; then
    fail "the window: no window named Quaverly appeared"
    return 1
  fi
  # The results box (200,200, 313x177) gets the report of the first file listed (File1 starts
  # at 200,56): only a file of the folder given is there to click.
  local before
  before=$(brightness 200 200 313 177)
  "$xdotool" mousemove --sync $((X + 240)) $((Y + 64)) click 1
  if ! changed_from 200 200 313 177 "$before"; then
    fail "the window opened on \"$music_name\", but clicking its first file showed no report"
    return 1
  fi
  pass "the window opens on \"$music_name\" and reports the first file listed"

  # "Totals" (120,352, 73x25); its labels start at 24,304.
  before=$(brightness 24 304 200 36)
  "$xdotool" mousemove --sync $((X + 156)) $((Y + 364)) click 1
  if ! changed_from 24 304 200 36 "$before"; then
    fail "Totals: the totals never showed"
    return 1
  fi
  pass "Totals shows the folder's totals"

  # The totals' own menu, on the time label; "x" chooses "E&xact total" in it. Escape on a box
  # whose run goes on only stops the run, so the box goes at one Escape only once it says "Done.".
  "$xdotool" mousemove --sync $((X + 30)) $((Y + 310)) click 3
  sleep 1
  "$xdotool" key x
  local box
  box=$(window_named '^Exact total$' 30)
  if [ -z "$box" ]; then
    fail "the exact total: no box named \"Exact total\" opened from the totals' menu"
    return 1
  fi
  if ! settles "$box"; then
    fail "the exact total: its box kept changing for a minute$(crashed)"
    return 1
  fi
  "$xdotool" key Escape
  if ! gone '^Exact total$'; then
    fail "the exact total: its box did not end (Escape left it open)$(crashed)"
    return 1
  fi
  pass "the totals' menu opens \"Exact total\", whose run ends and whose box closes on Escape"

  # "About" (16,352, 73x25).
  "$xdotool" mousemove --sync $((X + 52)) $((Y + 364)) click 1
  local about
  about=$(window_named 'About' 30)
  if [ -z "$about" ]; then
    fail "About: no window named About opened from the About button"
    return 1
  fi
  # Its "Close" button (296,272, 83x23); Escape does nothing there, having no cancel button.
  eval "$("$xdotool" getwindowgeometry --shell "$about")"
  sleep 1 # drawn, and its button ready for the click
  "$xdotool" mousemove --sync $((X + 337)) $((Y + 283)) click 1
  if ! gone 'About'; then
    fail "About: the About window opened but its Close button did not close it"
    return 1
  fi
  pass "the About button opens the About window, and its Close button closes it"

  # A drag on the title strip (6,0, 515x31), left of the title text.
  eval "$("$xdotool" getwindowgeometry --shell "$main")"
  local x0=$X y0=$Y
  "$xdotool" mousemove --sync $((x0 + 150)) $((y0 + 15)) mousedown 1
  sleep 0.3
  "$xdotool" mousemove_relative --sync 30 20
  sleep 0.3
  "$xdotool" mousemove_relative --sync 30 20
  sleep 0.3
  "$xdotool" mouseup 1
  sleep 1
  eval "$("$xdotool" getwindowgeometry --shell "$main")"
  local dx=$((X - x0 - 60)) dy=$((Y - y0 - 40))
  if [ ${dx#-} -le 3 ] && [ ${dy#-} -le 3 ]; then
    pass "a drag by (+60,+40) on the title strip moves the window by ($((X - x0)),$((Y - y0)))"
  else
    fail "a drag by (+60,+40) on the title strip moved the window by ($((X - x0)),$((Y - y0)))"
  fi
}

# The batch command from the zip writes on standard output what the Linux build writes, byte for
# byte, with the same status and messages (whose lines Windows ends in CRLF), as
# tests/windows/report-under-wine.sh checks them.
same_records() { # what, arguments...
  local what=$1
  shift
  local windows_status=0 linux_status=0
  (cd "$work" && "$wine" "$unpacked/quaverly-report.exe" "$@") >"$work/windows.out" \
    2>"$work/windows.err" || windows_status=$?
  (cd "$work" && "$linux_report" "$@") >"$work/linux.out" 2>"$work/linux.err" || linux_status=$?
  if [ ! -s "$work/linux.out" ]; then
    fail "$what: the Linux build wrote nothing (status $linux_status)"
  elif cmp -s "$work/windows.out" "$work/linux.out" && [ $windows_status -eq $linux_status ] &&
    diff <(tr -d '\r' <"$work/windows.err") "$work/linux.err" >/dev/null; then
    pass "$what: quaverly-report.exe writes what the Linux build writes (status $linux_status)"
  else
    fail "$what: Windows (status $windows_status) and Linux (status $linux_status) differ"
    diff "$work/windows.out" "$work/linux.out" | head -20 >&2 || true
    diff <(tr -d '\r' <"$work/windows.err") "$work/linux.err" | head -10 >&2 || true
  fi
}

use_window || true
same_records "--json" --json "$music_name" "$music_name/$odd_name"
same_records "--check" --check "$music_name" "$music_name/$odd_name"
echo "($((SECONDS - started)) s)"
exit $failed
