#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed desktop entry passes desktop-file-validate with nothing to say, not even a hint.
# Usage: desktop-entry-validates.sh DESKTOP_FILE
set -uo pipefail
source "$(dirname "$0")/../../scripts/require-tool.sh"
validate=$(require_tool desktop-file-validate desktop-file-utils "Validate desktop entry files") ||
  exit 1

report=$("$validate" "$1" 2>&1)
status=$?
if [ $status -ne 0 ] || [ -n "$report" ]; then
  printf '%s\n' "$report"
  echo "desktop-file-validate found fault with $1 (status $status)" >&2
  exit 1
fi
