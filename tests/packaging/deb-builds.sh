#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the .deb from the existing build with cpack, into OUT, and checks it: exactly the files
# a user's system needs (the manual pages once the source tree has man/), section sound, and the
# dependencies dpkg-shlibdeps found.
# Usage: deb-builds.sh CPACK BUILD OUT SOURCE APP_ID VERSION ICON_SIZES(16,22,...)
set -uo pipefail
source "$(dirname "$0")/../../scripts/require-tool.sh"
dpkg_deb=$(require_tool dpkg-deb dpkg dpkg-deb) || exit 1
require_tool dpkg-shlibdeps dpkg-dev dpkg-shlibdeps >/dev/null || exit 1 # cpack calls it
cpack=$1 build=$2 out=$3 source=$4 id=$5 version=$6 sizes=$7

rm -rf "$out"
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out.log" 2>&1; then
  cat "$out.log"
  echo "cpack failed" >&2
  exit 1
fi
debs=("$out"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "cpack made ${#debs[@]} packages in $out, not one .deb" >&2
  exit 1
fi
deb=${debs[0]}

expected=(
  ./usr/bin/quaverly
  ./usr/bin/quaverly-report
  "./usr/share/applications/$id.desktop"
  ./usr/share/doc/quaverly/changelog.gz
  ./usr/share/doc/quaverly/copyright
  "./usr/share/icons/hicolor/scalable/apps/$id.svg"
  "./usr/share/metainfo/$id.metainfo.xml"
)
IFS=, read -r -a icon_sizes <<<"$sizes"
for size in "${icon_sizes[@]}"; do
  expected+=("./usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
if [ -d "$source/man" ]; then
  expected+=(./usr/share/man/man1/quaverly.1.gz ./usr/share/man/man1/quaverly-report.1.gz)
fi

# The files, without the folders (their lines end in "/"); the path is the last field.
contents=$("$dpkg_deb" --contents "$deb") || exit 1
actual=$(awk '$NF !~ /\/$/ { print $NF }' <<<"$contents" | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
  echo "The package holds other files than expected (< expected, > in the package):" >&2
  diff <(printf '%s\n' "$wanted") <(printf '%s\n' "$actual") >&2
  exit 1
fi

field() { "$dpkg_deb" --field "$deb" "$1"; }
failed=0
check() { # field, what it must match (an extended regular expression)
  local value
  value=$(field "$1")
  if ! grep -Eq "$2" <<<"$value"; then
    echo "$1 is \"$value\", expected to match $2" >&2
    failed=1
  fi
}
check Package '^quaverly$'
check Version "^$version$"
check Section '^sound$'
check Depends 'libqt6widgets6 \(>= [0-9.]+\)'
check Depends 'libc6 \(>= [0-9.]+\)'
exit $failed
