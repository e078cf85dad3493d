#!/usr/bin/env bash
# The analysis benchmark in one run: builds in Release into build-bench, makes a generated corpus
# of 10,000 *.mp3 files, then times
#   (a) one re-used clsMP3time over every file,
#   (b) the floor: only the input and output the analysis needs, straight POSIX, and the same
#       reads of 4 KB on 4 and 16 threads (the cold benchmark's floor, warm): the best of the
#       three is the floor the report is held to,
#   (c) quaverly-report --totals --estimate over the folder, a whole process: the report alone,
#   (d) quaverly-report --totals, its default: the report and the standards-exact analysis,
# and prints files per second and the ratios a/b, c/b and d/b to the floor, the first two against
# their goals, and c against the best floor.
#
# Usage: bench/run.sh [PARENT]   (the corpus goes into a fresh folder under PARENT, default $TMPDIR)
# QUAVERLY_BENCH_RUNS sets how many timed runs each measurement gets (default 9): the best counts,
# so more runs mean steadier figures on a machine shared with other work. QUAVERLY_BENCH_REPORT
# names another quaverly-report to time in place of the one built here (another version's).
set -euo pipefail

runs="${QUAVERLY_BENCH_RUNS:-9}"
count=10000
goal_ab=1.3
goal_cb=1.3
goal_best=1.2
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

build_targets quaverly-make-corpus quaverly-analysis-bench quaverly-cold-floor quaverly-report

make_work_folder "${1:-${TMPDIR:-/tmp}}" quaverly-bench
corpus="$work/corpus"
empty="$work/empty"
mkdir "$empty"

make_corpus "$corpus" "$count"
echo

warn_if_busy

bench_output="$("$build/bench/quaverly-analysis-bench" --runs "$runs" "$corpus")"
take_result "$bench_output"
files="$(field files)"
a_seconds="$(field a_seconds)"
b_seconds="$(field b_seconds)"
listing_seconds="$(field listing_seconds)"

report="$(report_program)"
echo
echo "Timing quaverly-report --totals --estimate (best of $runs after one warm-up) ..."
c_seconds="$(best_time "$report" --totals --estimate "$corpus")"
echo "Timing quaverly-report --totals, exact by default (best of $runs after one warm-up) ..."
d_seconds="$(best_time "$report" --totals "$corpus")"
startup_seconds="$(best_time "$report" --totals --estimate "$empty")"
echo "Timing the reads of 4 KB on 4 and 16 threads (best of $runs after one warm-up) ..."
floor4_seconds="$(best_time "$build/bench/quaverly-cold-floor" --threads 4 "$corpus")"
floor16_seconds="$(best_time "$build/bench/quaverly-cold-floor" --threads 16 "$corpus")"
best_floor="$b_seconds"
for seconds in "$floor4_seconds" "$floor16_seconds"; do
    if is_less "$seconds" "$best_floor"; then
        best_floor="$seconds"
    fi
done
process_seconds="$(best_time /bin/true)"

ratio_ab="$(calc "%.3f" "$a_seconds / $b_seconds")"
ratio_cb="$(calc "%.3f" "$c_seconds / $b_seconds")"
ratio_db="$(calc "%.3f" "$d_seconds / $b_seconds")"

echo
echo "Summary over $files files (files per second, best of $runs; ratios are time per file)"
printf '  (a) clsMP3time, one re-used    %8s files/s\n' "$(fps "$a_seconds")"
printf '  (b) input/output floor         %8s files/s\n' "$(fps "$b_seconds")"
printf '      reads of 4 KB, 4 threads   %8s files/s\n' "$(fps "$floor4_seconds")"
printf '      reads of 4 KB, 16 threads  %8s files/s\n' "$(fps "$floor16_seconds")"
printf '  (c) --totals --estimate        %8s files/s\n' "$(fps "$c_seconds")"
printf '  (d) --totals (exact, default)  %8s files/s\n' "$(fps "$d_seconds")"
printf '  a/b = %s  (goal at most %s: %s)\n' "$ratio_ab" "$goal_ab" "$(verdict "$ratio_ab" "$goal_ab")"
printf '  c/b = %s  (goal at most %s: %s)\n' "$ratio_cb" "$goal_cb" "$(verdict "$ratio_cb" "$goal_cb")"
ratio_c_best="$(calc "%.3f" "$c_seconds / $best_floor")"
printf '  c/best floor = %s  (goal at most %s: %s)\n' "$ratio_c_best" "$goal_best" \
    "$(verdict "$ratio_c_best" "$goal_best")"
printf '  d/b = %s  (the exact analysis reads every file to its end; d/c = %s)\n' "$ratio_db" \
    "$(calc "%.3f" "$d_seconds / $c_seconds")"
echo
echo "Where the time of (c) goes"
printf '  whole run                              %.4f s\n' "$c_seconds"
printf '  start and end, empty folder            %.4f s  (%s of b; a bare process: %.4f s)\n' \
    "$startup_seconds" "$(calc "%.3f" "$startup_seconds / $b_seconds")" "$process_seconds"
printf '  listing and natural sort (in-process)  %.4f s  (%s of b)\n' \
    "$listing_seconds" "$(calc "%.3f" "$listing_seconds / $b_seconds")"
printf '  c/b without the start: %s\n' \
    "$(calc "%.3f" "($c_seconds - $startup_seconds) / $b_seconds")"

