#!/usr/bin/env bash
# Builds Quaverly for 64-bit Windows and packs it: Qt's base module from Debian's qt6-base
# source, built with mingw-w64 and kept between runs in $QUAVERLY_QT_WINDOWS_CACHE (default
# ~/.cache/quaverly/qt-windows); then the window and the batch command against it; then their
# tests under wine; then dist/quaverly-VERSION-windows-x64.zip.
# Builds into build-windows-app/ (or $QUAVERLY_WINDOWS_APP_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require-tool.sh

started=$SECONDS
step() { printf '== %s (at %ds)\n' "$*" $((SECONDS - started)); }

step "Installing what the build needs"
# The host's Qt gives the tools (moc, rcc, uic) that the cross build runs, so its version is the
# one whose source is built; dpkg-dev unpacks the source, zip packs the result.
scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine wine64 googletest dpkg-dev ninja-build \
  perl zip fonts-dejavu-core
compiler=$(require_tool x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix posix)
wineserver=$(require_tool wineserver wine "Wine ")
wine=$(dirname "$wineserver")/wine
toolchain=$PWD/cmake/mingw-w64.cmake

build_dir=$(realpath -m "${QUAVERLY_WINDOWS_APP_BUILD_DIR:-build-windows-app}")
cache=$(realpath -m "${QUAVERLY_QT_WINDOWS_CACHE:-$HOME/.cache/quaverly/qt-windows}")
mkdir -p "$build_dir" "$cache"

qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
# Only what the program uses: Core, Gui, Widgets, Concurrent and Test, the windows and offscreen
# platforms, the Fusion style it sets, and the GIF, ICO and PNG readers for its pictures.
# Debian's tarball has no wintab, so no tablet events; INPUT_opengl=no turns off the dynamic
# OpenGL switch too, which FEATURE_opengl=OFF leaves on and the windows platform fails on. The
# Direct2D platform stays: without it the windows platform lacks its DirectWrite fonts. The
# offscreen platform (for the tests) needs FreeType.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_tabletevent=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=ON -DFEATURE_ico=ON -DFEATURE_png=ON
  -DFEATURE_style_windowsvista=OFF -DFEATURE_style_windows=ON -DFEATURE_style_fusion=ON
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF -DFEATURE_zstd=OFF
)
# The toolchain file is an option too: a changed compiler setting rebuilds Qt.
qt_key=$( (printf '%s\n' "$qt_version" "${qt_options[@]}"; cat "$toolchain") | sha256sum | cut -c1-16)
qt_prefix=$cache/qt6-base-$qt_version-$qt_key

if [ -f "$qt_prefix/BUILT" ]; then
  step "Qt $qt_version for Windows is in the cache: $qt_prefix"
else
  # The source is fetched with lists and a cache of its own, so that the machine's package lists
  # stay as they are. The archives are the system's own, as source entries.
  apt_dir=$cache/apt
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] && grep -q debian "$list" &&
      sed -n 's/^deb /deb-src /p' "$list" >"$apt_dir/sources.list.d/$(basename "$list")"
  done
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] && grep -q debian "$list" &&
      sed 's/^Types:.*/Types: deb-src/' "$list" >"$apt_dir/sources.list.d/$(basename "$list")"
  done
  apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
  # The package's upstream version (without the Debian revision) names the folder it unpacks to.
  source_dir=$cache/source/$qt_version/qt6-base-${qt_version%-*}
  if [ ! -f "$source_dir/CMakeLists.txt" ]; then
    step "Fetching Debian's qt6-base $qt_version source"
    apt-get "${apt_options[@]}" -qq update
    mkdir -p "$cache/source/$qt_version"
    (cd "$cache/source/$qt_version" && apt-get "${apt_options[@]}" -qq source "qt6-base=$qt_version")
  fi

  step "Configuring Qt $qt_version for Windows"
  qt_build=$build_dir/qt-build
  rm -rf "$qt_build" "$qt_prefix"
  cmake -S "$source_dir" -B "$qt_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$qt_prefix" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${qt_options[@]}" \
    >"$build_dir/qt-configure.log" 2>&1 || {
    tail -40 "$build_dir/qt-configure.log" >&2
    exit 1
  }
  step "Building Qt for Windows (the first time takes minutes; the log: $build_dir/qt-build.log)"
  cmake --build "$qt_build" -j"$(nproc)" >"$build_dir/qt-build.log" 2>&1 || {
    tail -40 "$build_dir/qt-build.log" >&2
    exit 1
  }
  cmake --install "$qt_build" >/dev/null
  # What the zip says of Qt: where its source is and how it was built.
  printf '%s\n' "$qt_version" "${qt_options[@]}" >"$qt_prefix/OPTIONS"
  touch "$qt_prefix/BUILT"
  step "Qt for Windows built"
fi

# shellcheck source=scripts/wine-for-tests.sh
source scripts/wine-for-tests.sh
start_test_wine "$build_dir"

# The mingw runtime's DLLs that Qt's DLLs load, where the compiler keeps them.
runtime_dlls=()
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  runtime_dlls+=("$(realpath "$("$compiler" -print-file-name="$dll")")")
done
runtime_dirs=$(for dll in "${runtime_dlls[@]}"; do dirname "$dll"; done | sort -u)
# Wine finds the DLLs of the programs and tests where they were built, as Windows would beside them.
WINEPATH="$qt_prefix/bin"
for dir in $runtime_dirs; do WINEPATH="$WINEPATH;$dir"; done
export WINEPATH

step "Building GoogleTest for Windows"
googletest_prefix=$build_dir/googletest
if [ ! -f "$googletest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$build_dir/googletest-build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$googletest_prefix" \
    >/dev/null
  cmake --build "$build_dir/googletest-build" -j"$(nproc)" >/dev/null
  cmake --install "$build_dir/googletest-build" >/dev/null
fi

step "Building the window and the batch command for Windows"
# Qt's toolchain file finds Qt and then loads the project's own for the compiler. -O2 as Debian
# builds, without debug information; at -O3 this compiler warns of overlaps that cannot happen.
app_build=$build_dir/app
cmake -S . -B "$app_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DQUAVERLY_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/tests/windows/pass-qt-settings-to-wine.sh;$wine" \
  -DGTest_DIR="$googletest_prefix/lib/cmake/GTest" \
  >"$build_dir/app-configure.log"
cmake --build "$app_build" -j"$(nproc)"

step "Running the tests under wine"
# The offscreen platform finds no system fonts on Windows: it gets the sans-serif face the Linux
# tests are drawn in, so that text measures alike.
test_fonts=$build_dir/test-fonts
mkdir -p "$test_fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
  "$test_fonts"
export QT_QPA_FONTDIR="Z:${test_fonts//\//\\}"
ctest --test-dir "$app_build" --output-on-failure --timeout 600 -j"$(nproc)"

step "Packing the zip"
version=$(sed -n 's/^project(quaverly VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package=quaverly-$version-windows-x64
stage=$build_dir/$package
rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/imageformats" "$stage/licences/Qt" "$stage/licences/mingw-w64"
cp "$app_build/quaverly.exe" "$app_build/quaverly-report.exe" "$stage/"
# The plugins the window loads beside it: the system's windows, and the frame's GIF and ICO
# pictures (PNG is read by Qt Gui itself).
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt_prefix/plugins/imageformats/qgif.dll" "$qt_prefix/plugins/imageformats/qico.dll" \
  "$stage/imageformats/"
# Every DLL that one of them imports and that is not the system's, as the loader follows them.
objdump=$(dirname "$compiler")/x86_64-w64-mingw32-objdump
pending=("$stage"/*.exe "$stage"/*/*.dll)
while [ ${#pending[@]} -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  for dll in $("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    [ -e "$stage/$dll" ] && continue
    for dir in "$qt_prefix/bin" $runtime_dirs; do
      if [ -f "$dir/$dll" ]; then
        cp "$dir/$dll" "$stage/"
        pending+=("$stage/$dll")
        break
      fi
    done
  done
done
"$(dirname "$compiler")/x86_64-w64-mingw32-strip" --strip-unneeded "$stage"/*.exe "$stage"/*.dll \
  "$stage"/*/*.dll

# The licences: the program's; Qt's LGPL (with the GPL it adds to) and the copyright of every
# part of Debian's source, with where that source is and how it was built; the mingw runtime's.
cp LICENSE "$stage/LICENSE.txt"
qt_source=$cache/source/$qt_version/qt6-base-${qt_version%-*}
for text in LGPL-3.0-only.txt GPL-3.0-only.txt; do
  cp "$qt_source/LICENSES/$text" "$stage/licences/Qt/"
done
cp "$qt_source/debian/copyright" "$stage/licences/Qt/copyright.txt"
{
  echo "Qt ${qt_version%%+*} (Qt Core, Gui, Widgets and the plugins beside quaverly.exe) is free"
  echo "software under the GNU Lesser General Public License version 3 (LGPL-3.0-only.txt, which"
  echo "adds to GPL-3.0-only.txt); copyright.txt names every part and its licence."
  echo
  echo "These DLLs were built unchanged from Debian's source package qt6-base $qt_version:"
  echo "  apt-get source qt6-base=$qt_version"
  echo "(also at https://snapshot.debian.org/package/qt6-base/$qt_version/), configured with"
  echo "mingw-w64 for 64-bit Windows with these options (scripts/build-windows.sh in Quaverly's"
  echo "source builds them again):"
  printf '  %s\n' "${qt_options[@]}"
  echo "Replacing the Qt DLLs beside quaverly.exe with others of the same version is enough to"
  echo "run the program with them."
} >"$stage/licences/Qt/SOURCE.txt"
for doc in gcc-mingw-w64-x86-64-posix-runtime mingw-w64-common; do
  cp "/usr/share/doc/$doc/copyright" "$stage/licences/mingw-w64/$doc.txt"
done

mkdir -p dist
zip_file=$PWD/dist/$package.zip
rm -f "$zip_file"
(cd "$build_dir" && zip -qr9 "$zip_file" "$package")
step "Done: dist/$package.zip, $(du -k "$zip_file" | cut -f1) KiB ($(du -sk "$stage" | cut -f1) KiB unpacked)"
