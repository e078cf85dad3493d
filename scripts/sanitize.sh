#!/usr/bin/env bash
# Builds the main window's widget tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan and runs them offscreen. Among them, the window closed in the middle of a totals run:
# this is where a run that touched the window after it was gone would show; and the window closed
# while an exact total still runs on its worker thread.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUAVERLY_ASAN_BUILD_DIR:-build-asan}
jobs=${QUAVERLY_JOBS:-2}

# Qt and the font libraries keep caches alive until the process exits and free some of them never;
# those leaks are not ours and would drown the report, so only memory errors are looked for.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1
export QT_QPA_PLATFORM=offscreen

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DQUAVERLY_SANITIZE=ON >/dev/null
cmake --build "$build_dir" -j"$jobs" --target \
    ui_browsing_tests ui_file_report_tests ui_totals_tests ui_window_tests ui_open_path_tests \
    ui_exact_analysis_tests
ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" \
    -R '^(Browsing|FileReport|Totals|Window|OpenPath|ExactAnalysis)\.'
