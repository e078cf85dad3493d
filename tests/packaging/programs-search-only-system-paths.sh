#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each program named carries no RPATH or RUNPATH: the loader searches the system's paths alone,
# never the current folder (an empty entry) or one beside the program ($ORIGIN).
# Usage: programs-search-only-system-paths.sh PROGRAM...
set -uo pipefail
source "$(dirname "$0")/../../scripts/require-tool.sh"
readelf=$(require_tool readelf binutils "GNU readelf") || exit 1
failed=0
for program in "$@"; do
  if paths=$("$readelf" -d "$program" | grep -E "\((RPATH|RUNPATH)\)"); then
    echo "$program searches more than the system's paths: $paths"
    failed=1
  fi
done
exit $failed
