#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# lintian finds no error in the .deb that deb-builds.sh made in OUT (warnings are shown only).
# Usage: deb-passes-lintian.sh OUT
set -uo pipefail
source "$(dirname "$0")/../../scripts/require-tool.sh"
lintian=$(require_tool lintian lintian Lintian) || exit 1

debs=("$1"/*.deb)
report=$("$lintian" --tag-display-limit 0 "${debs[@]}" 2>&1)
status=$?
printf '%s\n' "$report"
if [ $status -ne 0 ] || grep -q '^E: ' <<<"$report"; then
  echo "lintian found errors in ${debs[*]}" >&2
  exit 1
fi
