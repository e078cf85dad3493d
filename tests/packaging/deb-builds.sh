#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the two .deb files with scripts/build-deb.sh (a build of their own, with Debian's
# flags) into OUT, and checks each: exactly the files a user's system needs, section sound, and
# its dependencies: the batch command on no toolkit (no Qt, no ICU), the window on the widgets
# and the platform plugins, recommending the Wayland one.
# Usage: deb-builds.sh SOURCE WORK OUT APP_ID VERSION ICON_SIZES(16,22,...)
set -uo pipefail
source "$(dirname "$0")/../../scripts/require-tool.sh"
dpkg_deb=$(require_tool dpkg-deb dpkg dpkg-deb) || exit 1
source=$1 work=$2 out=$3 id=$4 version=$5 sizes=$6

if ! QUAVERLY_DEB_BUILD_DIR="$work" bash "$source/scripts/build-deb.sh" "$out" >"$out.log" 2>&1
then
  cat "$out.log"
  echo "scripts/build-deb.sh failed" >&2
  exit 1
fi
failed=0

window=(
  ./usr/bin/quaverly
  "./usr/share/applications/$id.desktop"
  ./usr/share/doc/quaverly/changelog.gz
  ./usr/share/doc/quaverly/copyright
  "./usr/share/icons/hicolor/scalable/apps/$id.svg"
  ./usr/share/man/man1/quaverly.1.gz
  "./usr/share/metainfo/$id.metainfo.xml"
)
IFS=, read -r -a icon_sizes <<<"$sizes"
for size in "${icon_sizes[@]}"; do
  window+=("./usr/share/icons/hicolor/${size}x$size/apps/$id.png"
    "./usr/share/icons/hicolor/${size}x$size@2/apps/$id.png")
done
report=(
  ./usr/bin/quaverly-report
  ./usr/share/doc/quaverly-report/changelog.gz
  ./usr/share/doc/quaverly-report/copyright
  ./usr/share/man/man1/quaverly-report.1.gz
)

# The files of a package, without the folders (their lines end in "/"); the path is the last
# field.
check_contents() { # package, expected files...
  local deb="$out/${1}_${version}_$(dpkg --print-architecture).deb" contents actual wanted
  shift
  if [ ! -f "$deb" ]; then
    echo "no package $deb; made: $(ls "$out")" >&2
    failed=1
    return
  fi
  contents=$("$dpkg_deb" --contents "$deb") || { failed=1; return; }
  actual=$(awk '$NF !~ /\/$/ { print $NF }' <<<"$contents" | sort)
  wanted=$(printf '%s\n' "$@" | sort)
  if [ "$actual" != "$wanted" ]; then
    echo "$deb holds other files than expected (< expected, > in the package):" >&2
    diff <(printf '%s\n' "$wanted") <(printf '%s\n' "$actual") >&2
    failed=1
  fi
}
check_contents quaverly "${window[@]}"
check_contents quaverly-report "${report[@]}"

check() { # package, field, what it must match, what it must not (extended regular expressions)
  local deb="$out/${1}_${version}_$(dpkg --print-architecture).deb" value
  value=$("$dpkg_deb" --field "$deb" "$2")
  if ! grep -Eq "$3" <<<"$value" || { [ -n "${4:-}" ] && grep -Eq "$4" <<<"$value"; }; then
    echo "$1: $2 is \"$value\", expected to match $3${4:+ and not $4}" >&2
    failed=1
  fi
}
for package in quaverly quaverly-report; do
  check "$package" Package "^$package$"
  check "$package" Version "^$version$"
  check "$package" Section '^sound$'
  check "$package" Depends 'libc6 \(>= [0-9.]+\)'
done
check quaverly Depends 'libqt6widgets6 \(>= [0-9.]+\)'
check quaverly Depends '(^|, )libqt6gui6($|,| )' # the X11 platform plugin and the picture readers
check quaverly Recommends '^qt6-wayland$'
check quaverly-report Depends 'libstdc\+\+6 \(>= [0-9.]+\)' '(qt|icu)'
exit $failed
