#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test, builds the fuzz target, and
# builds and runs the core's tests for Windows.
set -euo pipefail
cd "$(dirname "$0")/.."
# The outside programs the tests call: ImageMagick reads the pictures back, lame and twolame encode
# the files the exact analysis is checked on. Each is then found by what it is (Tools.* tests).
scripts/install-deps.sh imagemagick lame twolame
scripts/build.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"
# The fuzz target is built (not run) so that it cannot rot; scripts/fuzz.sh runs it.
clang=$(scripts/require-tool.sh clang++ clang clang)
cmake -S . -B build-fuzz -DQUAVERLY_FUZZ=ON -DCMAKE_CXX_COMPILER="$clang" >/dev/null
cmake --build build-fuzz -j"$(nproc)"
# The core and its tests built for Windows and run under wine, so that its portability is proven.
scripts/cross-windows.sh
