#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test, builds the fuzz target, and
# builds and runs the core's tests for Windows.
# Warnings are errors here (QUAVERLY_WERROR), though not by default for others who build.
set -euo pipefail
cd "$(dirname "$0")/.."
# The outside programs the tests call: ImageMagick reads the pictures back and librsvg renders the
# icon; lame and twolame encode the files the exact analysis is checked on, ffmpeg decodes
# them and mp3gain changes the gain of some; binutils' readelf looks for symbols left in the
# installed programs; desktop-file-utils, appstream and appstream-compose check the desktop
# metadata; dpkg-dev and lintian make and check the .deb; groff formats the manual pages; Xvfb and xdotool give the screenshot scripts a screen
# to drive, and run.sh names xvfb-run where there is no display; util-linux's setpriv runs a
# command as an unprivileged user where the tests run as root, and bsdutils' script gives the
# batch command a terminal. Each is then found by what it is (Tools.* tests, or require-tool.sh
# in the test).
scripts/install-deps.sh imagemagick librsvg2-bin lame twolame ffmpeg mp3gain binutils \
  desktop-file-utils appstream appstream-compose dpkg-dev lintian groff-base xvfb xauth xdotool util-linux bsdutils
# The locales the tests run in: the batch command reads its separators from the C library, and
# the locale table holds them to the window's.
scripts/generate-locales.sh de_DE fr_FR en_US en_IN fi_FI nb_NO pl_PL ru_RU sv_SE ja_JP ko_KR zh_CN
scripts/build.sh -DQUAVERLY_WERROR=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"
# The fuzz targets are built (not run) so that they cannot rot; scripts/fuzz.sh runs them.
clang=$(scripts/require-tool.sh clang++ clang clang)
cmake -S . -B build-fuzz -DQUAVERLY_FUZZ=ON -DQUAVERLY_WERROR=ON -DCMAKE_CXX_COMPILER="$clang" \
  >/dev/null
cmake --build build-fuzz -j"$(nproc)"
# The core and its tests built for Windows and run under wine, so that its portability is proven.
scripts/cross-windows.sh
