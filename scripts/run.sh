#!/usr/bin/env bash
# Installs what is missing, builds the program (and the batch command), and starts Quaverly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${QUAVERLY_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target quaverly quaverly-report
exec "$build_dir/ui/quaverly" "$@"
