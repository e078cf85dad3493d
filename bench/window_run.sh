#!/usr/bin/env bash
# The window benchmark in one run: builds in Release into build-bench, makes (or takes) a folder
# of generated *.mp3 files, then times
#   (w) the totals run of the real main window, offscreen, from the click on "Totals" until the
#       button is enabled again,
#   (r) quaverly-report --totals --estimate over the same folder, a whole process: the same
#       analysis as the window's (the command's default adds the exact one),
# best of several runs each, and prints files per second and the ratio w/r against its goal.
#
# Usage: bench/window_run.sh [FOLDER]   (without FOLDER, 10,000 files go into a fresh temporary
#                                         folder, removed afterwards)
# QUAVERLY_BENCH_RUNS sets how many timed runs each measurement gets (default 5).
set -euo pipefail

runs="${QUAVERLY_BENCH_RUNS:-5}"
count=10000
goal=2
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

build_targets quaverly-make-corpus quaverly-window-bench quaverly-report

if [[ $# -ge 1 ]]; then
    corpus="$(cd "$1" && pwd)"
else
    make_work_folder "${TMPDIR:-/tmp}" quaverly-window-bench
    corpus="$work/corpus"
    make_corpus "$corpus" "$count"
fi
echo

# Other work on the machine shows in every number: say how busy it was.
echo "Load average before: $(load_average) on $(cores) cores"
bench_output="$(QT_QPA_PLATFORM=offscreen "$build/bench/quaverly-window-bench" --runs "$runs" \
    --breakdown "$corpus" 2>/dev/null)"
take_result "$bench_output"
files="$(field files)"
w_seconds="$(field window_seconds)"

echo
echo "Timing quaverly-report --totals --estimate (best of $runs after one warm-up) ..."
r_seconds="$(best_time "$build/cli/quaverly-report" --totals --estimate "$corpus")"

echo "Load average after: $(load_average)"

ratio="$(calc "%.2f" "$w_seconds / $r_seconds")"
echo
echo "Summary over $files files (files per second, best of $runs)"
printf '  (w) the window'"'"'s totals run      %8s files/s\n' "$(fps "$w_seconds")"
printf '  (r) --totals --estimate        %8s files/s\n' "$(fps "$r_seconds")"
printf '  w/r = %s  (goal at most %s: %s)\n' "$ratio" "$goal" "$(verdict "$ratio" "$goal")"
