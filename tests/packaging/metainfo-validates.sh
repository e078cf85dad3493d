#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed metainfo passes `appstreamcli validate` with no warning and no error (notes and
# pedantic remarks may stay). --no-net: the test machine has no network, so the URLs are not
# fetched.
# Usage: metainfo-validates.sh METAINFO_FILE
set -uo pipefail
source "$(dirname "$0")/../../scripts/require-tool.sh"
appstreamcli=$(require_tool appstreamcli appstream AppStream) || exit 1

report=$("$appstreamcli" validate --no-net --no-color "$1" 2>&1)
status=$?
printf '%s\n' "$report"
if [ $status -ne 0 ] || grep -q '^[WE]:' <<<"$report"; then
  echo "appstreamcli validate found fault with $1 (status $status)" >&2
  exit 1
fi
