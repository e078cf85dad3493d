#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test, and builds the fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
# The outside programs the tests call: ImageMagick reads the pictures back, lame and twolame encode
# the files the exact analysis is checked on and ffmpeg decodes them. Each is then found by what it
# is (Tools.* tests).
scripts/install-deps.sh imagemagick lame twolame ffmpeg
scripts/build.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"
# The fuzz targets are built (not run) so that they cannot rot; scripts/fuzz.sh runs them.
clang=$(scripts/require-tool.sh clang++ clang clang)
cmake -S . -B build-fuzz -DQUAVERLY_FUZZ=ON -DCMAKE_CXX_COMPILER="$clang" >/dev/null
cmake --build build-fuzz -j"$(nproc)"
