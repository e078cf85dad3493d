#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A packager's configuration with -DBUILD_TESTING=OFF: it must not look for GoogleTest or Qt Test
# (both are made unfindable here) and offers the program and the batch command, but neither the
# tests nor the benchmarks. Configuring is enough to show it; the build itself is the main one's.
# Usage: builds-without-tests.sh CMAKE SOURCE WORK_FOLDER
set -uo pipefail
cmake=$1 source=$2 work=$3

rm -rf "$work"
if ! "$cmake" -S "$source" -B "$work" -G "Unix Makefiles" -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON >"$work.log" 2>&1
then
  cat "$work.log"
  echo "configuring with BUILD_TESTING=OFF failed" >&2
  exit 1
fi
targets=$("$cmake" --build "$work" --target help) || exit 1
failed=0
for wanted in quaverly quaverly-report; do
  if ! grep -Eq "^\.\.\. $wanted( |$)" <<<"$targets"; then
    echo "no target $wanted" >&2
    failed=1
  fi
done
unwanted=$(grep -E '^\.\.\. .*(_tests|_test_support|-bench|-make-corpus)( |$)' <<<"$targets")
if [ -n "$unwanted" ]; then
  echo "test or benchmark targets remain: $unwanted" >&2
  failed=1
fi
if [ -f "$work/CTestTestfile.cmake" ]; then
  echo "the build still registers tests" >&2
  failed=1
fi
exit $failed
