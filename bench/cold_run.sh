#!/usr/bin/env bash
# The cold-cache benchmark: a first totals run over a library, with nothing in the page cache.
# Builds in Release into build-bench, makes 6,000 distinct generated *.mp3 files on a disk, then,
# dropping the page cache before every timed run, times
#   the floor: list the folder, then open, status, read 4 KB and close each file, straight POSIX,
#              on 1, 4, 16 and 64 threads; the best of them is the floor,
#   quaverly-report's totals with the plain analysis (also with --jobs 1: one file at a time),
#   quaverly-report's totals with the exact analysis,
#   the window's totals run (the real main window, offscreen, from the click until the button is
#              enabled again; its folder was listed before the cache was dropped),
# and prints each against the best floor. Each program is started once on an empty folder after
# the drop and before its timed run, so that loading the program itself is not counted.
#
# Usage: bench/cold_run.sh [PARENT]   (the corpus goes into a fresh folder under PARENT, default
#                                       $TMPDIR; it must be on a disk, not in memory)
# QUAVERLY_BENCH_RUNS sets how many rounds of timed runs there are (default 5); the best of each
# measurement counts. QUAVERLY_BENCH_REPORT names another quaverly-report to time in place of the
# one built here (another version's).
# Dropping the cache takes root on Linux; elsewhere the script says so and measures nothing.
set -euo pipefail


runs="${QUAVERLY_BENCH_RUNS:-5}"
count=6000
floor_threads=(1 4 16 64)
goal_estimate=1.2
goal_window=1.5
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

estimate_flags=(--totals --estimate)
exact_flags=(--totals)

require_dropping_caches

parent="${1:-${TMPDIR:-/tmp}}"
require_disk_folder "$parent"

build_targets quaverly-make-corpus quaverly-cold-floor quaverly-window-bench quaverly-report

make_work_folder "$parent" quaverly-cold-bench
corpus="$work/corpus"
empty="$work/empty"
mkdir "$empty"
make_corpus "$corpus" "$count"
files="$(find "$corpus" -maxdepth 1 -type f -iname '*.mp3' | wc -l)"
echo

# Times a command whose last argument is the corpus once, on a cold cache (start_cold), as
# measurement $1.
measure() {
    local name="$1" seconds
    shift
    start_cold "$@"
    seconds="$(time_once "$@")"
    keep_best "$name" "$seconds"
}

echo "Load average before: $(load_average) on $(cores) cores"
warn_if_busy

floor="$build/bench/quaverly-cold-floor"
report="$(report_program)"
# A virtual or shared disk changes speed from one minute to the next: each round times every
# measurement once, one after the other, so that a slow spell weighs on all of them alike.
for ((round = 1; round <= runs; round++)); do
    echo "Round $round of $runs: the floor on ${floor_threads[*]} thread(s), quaverly-report" \
        "${estimate_flags[*]} (also with --jobs 1), quaverly-report ${exact_flags[*]}, the window ..."
    for threads in "${floor_threads[@]}"; do
        measure "floor$threads" "$floor" --threads "$threads" "$corpus"
    done
    measure estimate "$report" "${estimate_flags[@]}" "$corpus"
    measure one_job "$report" "${estimate_flags[@]}" --jobs 1 "$corpus"
    measure exact "$report" "${exact_flags[@]}" "$corpus"
    bench_output="$(QT_QPA_PLATFORM=offscreen "$build/bench/quaverly-window-bench" --runs 1 \
        --drop-caches "$corpus" 2>/dev/null)"
    take_result "$bench_output" >/dev/null
    keep_best window "$(field window_seconds)"
    keep_best loop "$(field loop_seconds)"
done

best_floor=""
best_floor_threads=""
for threads in "${floor_threads[@]}"; do
    if [[ -z "$best_floor" ]] || is_less "${best["floor$threads"]}" "$best_floor"; then
        best_floor="${best["floor$threads"]}"
        best_floor_threads="$threads"
    fi
done
estimate_seconds="${best[estimate]}"
one_job_seconds="${best[one_job]}"
exact_seconds="${best[exact]}"
window_seconds="${best[window]}"
loop_seconds="${best[loop]}"

echo "Load average after: $(load_average)"

against() { calc "%.2f" "$1 / $best_floor"; }
echo
echo "Cold cache, $files files (wall seconds, best of $runs; ratios against the best floor)"
for threads in "${floor_threads[@]}"; do
    printf '  floor, %2s thread(s)                  %8.3f s  %5s\n' "$threads" \
        "${best["floor$threads"]}" "$(against "${best["floor$threads"]}")"
done
printf '  best floor: %s thread(s)\n' "$best_floor_threads"
ratio_estimate="$(against "$estimate_seconds")"
ratio_window="$(against "$window_seconds")"
printf '  quaverly-report %-20s %8.3f s  %5s  (goal at most %s: %s)\n' "${estimate_flags[*]}" \
    "$estimate_seconds" "$ratio_estimate" "$goal_estimate" \
    "$(verdict "$ratio_estimate" "$goal_estimate")"
printf '    the same with --jobs 1              %8.3f s  %5s  (one file at a time)\n' \
    "$one_job_seconds" "$(against "$one_job_seconds")"
printf '  quaverly-report %-20s %8.3f s  %5s\n' "${exact_flags[*]}" "$exact_seconds" \
    "$(against "$exact_seconds")"
printf '  the window'"'"'s totals run               %8.3f s  %5s  (goal at most %s: %s)\n' \
    "$window_seconds" "$ratio_window" "$goal_window" "$(verdict "$ratio_window" "$goal_window")"
printf '    its loop, no window, no read-ahead  %8.3f s  %5s  (one analyser, one file at a time)\n' \
    "$loop_seconds" "$(against "$loop_seconds")"
