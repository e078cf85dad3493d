#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `appstreamcli compose` over the installed tree, as a distribution builds its software catalogue:
# it reports success with no warning, and the catalogue holds the application with its icon at
# 64 and 128 pixels, the sizes software centres show. --no-net: the screenshots stay where the
# metainfo points (they are not downloaded), as the test machine has no network.
# Usage: metainfo-composes.sh INSTALLED_TREE APP_ID WORK_FOLDER
set -uo pipefail
source "$(dirname "$0")/../../scripts/require-tool.sh"
appstreamcli=$(require_tool appstreamcli appstream AppStream) || exit 1
tree=$1 id=$2 work=$3

rm -rf "$work"
report=$("$appstreamcli" compose --no-net --no-color --print-report=full --prefix=/ \
  --origin=quaverly --result-root="$work" "$tree" 2>&1)
status=$?
printf '%s\n' "$report"
if [[ "$report" == *"Compose binary"* ]]; then
  echo "appstreamcli compose is not installed: install the Debian package appstream-compose" >&2
  exit 1
fi
if [ $status -ne 0 ] || [[ "$report" != *"Success!"* ]] || grep -q '^ *[WE]: ' <<<"$report"; then
  echo "appstreamcli compose did not succeed cleanly (status $status)" >&2
  exit 1
fi

catalogue="$work/share/swcatalog/xml/quaverly.xml.gz"
if ! gzip -dc "$catalogue" | grep -q "<id>$id</id>"; then
  echo "the catalogue $catalogue lacks the component $id" >&2
  exit 1
fi
for size in 64 128; do
  if [ ! -f "$work/share/swcatalog/icons/quaverly/${size}x$size/$id.png" ]; then
    echo "the catalogue has no ${size}x$size icon" >&2
    exit 1
  fi
done
