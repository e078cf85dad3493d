#!/usr/bin/env bash
# Installs what is missing, builds the program (and the batch command), and starts Quaverly.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUAVERLY_BUILD_DIR:-build}
# Without a display Qt aborts with a page of advice; say it in one line, before any build.
if [ "$(uname -s)" = Linux ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "No display to show Quaverly on: start it with 'xvfb-run scripts/run.sh', or use the batch" \
    "command ('scripts/build.sh', then '$build_dir/cli/quaverly-report PATH...')." >&2
  exit 1
fi
scripts/install-deps.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target quaverly quaverly-report
exec "$build_dir/ui/quaverly" "$@"
