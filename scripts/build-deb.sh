#!/usr/bin/env bash
# Builds the two Debian packages, quaverly (the window) and quaverly-report (the batch command),
# from a build of their own made with the flags Debian builds its packages with (dpkg-buildflags,
# every hardening feature on), into OUT (default build-deb/package).
# Usage: scripts/build-deb.sh [OUT]   (QUAVERLY_DEB_BUILD_DIR: the build folder, default build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require-tool.sh
# Each in a list or a subshell: require_tool asks in ways that fail, which -e alone would take
# for its own failure.
buildflags=$(require_tool dpkg-buildflags dpkg-dev dpkg-buildflags)
require_tool dpkg-shlibdeps dpkg-dev dpkg-shlibdeps >/dev/null || exit 1 # cpack calls it
build_dir=${QUAVERLY_DEB_BUILD_DIR:-build-deb}
out=${1:-$build_dir/package}

# PIE, full RELRO with bind-now, fortified functions and the stack protector. CMake reads
# CXXFLAGS and LDFLAGS from the environment but not CPPFLAGS, which carries the fortify macro.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all "$buildflags" --export=sh)"
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"
# Build type None: only the distribution's flags, as a Debian package build has them.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target quaverly quaverly-report
rm -rf "$out"
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$out"
