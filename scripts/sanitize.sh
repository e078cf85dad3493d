#!/usr/bin/env bash
# Builds the main window's widget tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan and runs them offscreen. Among them, the window closed in the middle of a totals run:
# this is where a run that touched the window after it was gone would show; and the window closed
# while an exact total still runs on its worker thread.
# Then builds the tests of the threads (the ordered jobs behind --jobs and the window's exact
# total, the read-ahead and the files it opens for the run, the batch command, its one open per file and the
# window's runs that use them) with ThreadSanitizer into build-tsan and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUAVERLY_ASAN_BUILD_DIR:-build-asan}
tsan_build_dir=${QUAVERLY_TSAN_BUILD_DIR:-build-tsan}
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

# A race fails the test that shows it; the batch command, run as a process by its tests, exits
# with TSan's status then, which the tests see as a wrong exit status.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
cmake -S . -B "$tsan_build_dir" -DCMAKE_BUILD_TYPE=Debug -DQUAVERLY_SANITIZE_THREAD=ON >/dev/null
cmake --build "$tsan_build_dir" -j"$jobs" --target platform_tests cli_tests ui_totals_tests \
    ui_exact_analysis_tests
# Closing the window in the middle of an exact total, TSan reports a race between two frames of
# Qt's own libraries, which are not instrumented (their synchronisation is invisible to it), with
# no frame of ours; it did so before the exact total kept files in flight. That one test is left
# to the AddressSanitizer run above.
ctest --test-dir "$tsan_build_dir" --output-on-failure -j"$jobs" \
    -R '^(Platform\.(OrderedJobs|ReadAhead|InputFile)|Cli\.(Jobs|FileAnalysis)|Totals\.|ExactAnalysis\.(ExactRuns|TotalsMenu))' \
    -E '^ExactAnalysis\.TotalsMenu\.ClosingTheWindowDuringARunEndsItQuietly$'
