#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# lintian finds no error and no warning in the .deb files that deb-builds.sh made in OUT, and,
# asked for its informational tags too (-I), nothing about hardening: every flag Debian builds
# with is in the programs.
# Usage: deb-passes-lintian.sh OUT
set -uo pipefail
source "$(dirname "$0")/../../scripts/require-tool.sh"
lintian=$(require_tool lintian lintian Lintian) || exit 1

debs=("$1"/*.deb)
report=$("$lintian" -I --tag-display-limit 0 "${debs[@]}" 2>&1)
status=$?
printf '%s\n' "$report"
if [ $status -ne 0 ] || grep -Eq '^[EW]: |hardening' <<<"$report"; then
  echo "lintian found errors, warnings or hardening tags in ${debs[*]}" >&2
  exit 1
fi
