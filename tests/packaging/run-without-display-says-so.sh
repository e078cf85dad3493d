#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/run.sh on a machine without a display: one line that says so and names xvfb-run and the
# batch command, a failing status, and nothing installed or built first.
# Usage: run-without-display-says-so.sh SOURCE
set -uo pipefail
run="$1/scripts/run.sh"
failed=0

# Each row: what the environment holds instead of a display.
cases=(
  "nothing"
  "DISPLAY="
  "WAYLAND_DISPLAY="
  "DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM="
)
for row in "${cases[@]}"; do
  settings=()
  [ "$row" = nothing ] || read -r -a settings <<<"$row"
  out=$(mktemp) err=$(mktemp)
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${settings[@]}" bash "$run" >"$out" 2>"$err"
  status=$?
  lines=$(wc -l <"$err")
  if [ $status -eq 0 ] || [ -s "$out" ] || [ "$lines" -ne 1 ] || ! grep -q 'No display' "$err" ||
    ! grep -q 'xvfb-run' "$err" || ! grep -q 'quaverly-report' "$err"; then
    echo "with $row: status $status, $lines lines on stderr, output:" >&2
    cat "$out" "$err" >&2
    failed=1
  fi
  rm -f "$out" "$err"
done
exit $failed
