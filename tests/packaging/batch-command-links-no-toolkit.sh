#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each batch command named loads no Qt and no ICU library, neither itself nor through another
# library (ldd lists them all), so that it starts as fast as a C program and installs on a server
# without them.
# Usage: batch-command-links-no-toolkit.sh PROGRAM...
set -uo pipefail
source "$(dirname "$0")/../../scripts/require-tool.sh"
ldd=$(require_tool ldd libc-bin ldd) || exit 1
failed=0
for program in "$@"; do
  if ! libraries=$("$ldd" "$program"); then
    echo "$ldd cannot read $program" >&2
    failed=1
  elif toolkit=$(grep -Ei 'libqt|libicu' <<<"$libraries"); then
    echo "$program loads a toolkit library: $toolkit" >&2
    failed=1
  fi
done
exit $failed
