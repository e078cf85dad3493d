#!/usr/bin/env bash
# Builds the core (runtime, analyses, report texts), the batch command quaverly-report.exe and
# their tests for 64-bit Windows with mingw-w64 and runs the tests under wine: the proof that the
# core and the batch command do not assume POSIX. The batch command is held to a Linux build of
# it, made first, on the same files. No Qt is involved. Builds into build-windows/ (or
# $QUAVERLY_WINDOWS_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require-tool.sh

# ffmpeg encodes the files both batch commands read; bsdutils' script gives wine a terminal, of
# which it makes a console.
scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine wine64 googletest ffmpeg bsdutils
compiler=$(require_tool x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix posix)
# wine itself cannot be asked for its version without starting a program; its server can.
wineserver=$(require_tool wineserver wine "Wine ")
wine=$(dirname "$wineserver")/wine
googletest_source=/usr/src/googletest
[ -f "$googletest_source/CMakeLists.txt" ] || {
  echo "GoogleTest's sources are missing: install the Debian package googletest" >&2
  exit 1
}

build_dir=$(realpath -m "${QUAVERLY_WINDOWS_BUILD_DIR:-build-windows}")
mkdir -p "$build_dir"
toolchain=$PWD/cmake/mingw-w64.cmake

# shellcheck source=scripts/wine-for-tests.sh
source scripts/wine-for-tests.sh
start_test_wine "$build_dir"

# GoogleTest, built from Debian's sources with the same compiler.
googletest_prefix=$build_dir/googletest
if [ ! -f "$googletest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S "$googletest_source" -B "$build_dir/googletest-build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$googletest_prefix" \
    >/dev/null
  cmake --build "$build_dir/googletest-build" -j"$(nproc)" >/dev/null
  cmake --install "$build_dir/googletest-build" >/dev/null
fi

# The Linux batch command that the Windows one is held to.
cmake -S . -B "$build_dir/native" -DQUAVERLY_QT=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir/native" -j"$(nproc)" --target quaverly-report

cmake -S . -B "$build_dir/core" -DQUAVERLY_QT=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" -DGTest_DIR="$googletest_prefix/lib/cmake/GTest" \
  -DQUAVERLY_NATIVE_REPORT="$build_dir/native/cli/quaverly-report" >/dev/null
cmake --build "$build_dir/core" -j"$(nproc)"
ctest --test-dir "$build_dir/core" --output-on-failure -j"$(nproc)"
