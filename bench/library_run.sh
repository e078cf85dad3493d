#!/usr/bin/env bash
# The cold-cache benchmark over a tagged library: a first exact total of 300 four-minute songs
# (1.3 GB; half of a constant bit rate behind an Info frame, half variable behind a Xing frame,
# each behind its own 512-byte ID3v2 tag), with nothing in the page cache. Builds in Release into
# build-bench, writes the library on a disk, then, dropping the page cache before every timed run,
# times
#   the head+tail floor: list the folder, then open, status, read the first and the last 4 KB and
#              close each file, straight POSIX, on 16 and 64 threads; the better is the floor,
#   the head floor: the same with the first 4 KB only, all that an estimate needs,
#   the whole-file floor: the same reading each file from start to end, all that a check of
#              every byte needs,
#   quaverly-report --totals (the exact analysis, the default) and --totals --estimate,
#   the window's exact total (the real main window, offscreen, from the trigger of its action
#              until its box says the run is over), which reads every file whole,
# and prints each against the head+tail floor, the estimate also against the head floor and the
# window's exact total against the whole-file floor. Right
# after each cold run the same run is timed again, warm.
#
# Each command is started once on an empty folder after the drop and before its timed run, so
# that loading the program itself is not counted. The window bench cannot be: it starts before
# the drop, lists the folder and shows the window, then drops the cache itself before a cold
# warm-up run and again before the timed one; only the run from the trigger on is counted.
#
# Every timed run's output is checked (the exact total to the millisecond, no file left out, no
# problem), so that a wrong answer cannot pass for a fast one.
#
# Usage: bench/library_run.sh [PARENT]   (the library goes into a fresh folder under PARENT,
#                                          default $TMPDIR; it must be on a disk, not in memory)
# QUAVERLY_BENCH_RUNS sets how many rounds of timed runs there are (default 5); the best of each
# measurement counts.
# Dropping the cache takes root on Linux; elsewhere the script says so and measures nothing.
set -euo pipefail

runs="${QUAVERLY_BENCH_RUNS:-5}"
count=300
floor_threads=(16 64)
goal_exact=1.5
# The window's exact total reads every file whole: its goal is against the whole-file floor.
goal_window=1.5
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
# Every file of the library is a good one: any status but 0 is a failure.
max_status=0

require_dropping_caches

parent="${1:-${TMPDIR:-/tmp}}"
require_disk_folder "$parent"

build_targets quaverly-make-library quaverly-cold-floor quaverly-window-bench quaverly-report

make_work_folder "$parent" quaverly-library-bench
library="$work/library"
empty="$work/empty"
mkdir "$empty"
echo "Writing $count songs ..."
take_result "$("$build/bench/quaverly-make-library" "$library" "$count")"
files="$(field files)"
bytes="$(field bytes)"
milliseconds="$(field milliseconds)"
echo

# What each run's output must hold.
check_floor() { grep -q "^RESULT files=$files .* full_reads=$files$" "$1"; }
check_exact() {
    grep -q "^Exact total: .* ($milliseconds ms) over $files of $files files$" "$1" &&
        grep -q "^Files with problems: 0 of $files$" "$1"
}
check_estimate() { grep -q '^Total Time: ' "$1" && ! grep -q '^Exact total' "$1"; }
check_window() {
    grep -q "^RESULT files=$files .* exact_milliseconds=$milliseconds measured_files=$files$" "$1"
}

# Warm measurements end in "_warm" (see keep_best).

output="$work/output"
# Fails the script unless check $1 accepts the last run's output, which it then shows.
check_output() {
    if ! "$1" "$output"; then
        echo "bench/library_run.sh: a run gave a wrong answer ($1):" >&2
        cat "$output" >&2
        exit 1
    fi
}

# Times a command whose last argument is the library as measurement $1, checked by $2: once on a
# cold cache (start_cold), then once warm.
measure() {
    local name="$1" check="$2" seconds
    shift 2
    start_cold "$@"
    seconds="$(time_output="$output" time_once "$@")"
    check_output "$check"
    keep_best "$name" "$seconds"
    seconds="$(time_output="$output" time_once "$@")"
    check_output "$check"
    keep_best "${name}_warm" "$seconds"
}

# The window's exact total as measurement $1, with the window bench's further arguments.
measure_window() {
    local name="$1"
    shift
    QT_QPA_PLATFORM=offscreen "$build/bench/quaverly-window-bench" --exact --runs 1 "$@" \
        "$library" >"$output" 2>/dev/null
    check_output check_window
    take_result "$(cat "$output")" >/dev/null
    keep_best "$name" "$(field exact_seconds)"
}

echo "Load average before: $(load_average) on $(cores) cores"
warn_if_busy

floor="$build/bench/quaverly-cold-floor"
report="$build/cli/quaverly-report"
# A virtual or shared disk changes speed from one minute to the next: each round times every
# measurement once, one after the other, so that a slow spell weighs on all of them alike.
for ((round = 1; round <= runs; round++)); do
    echo "Round $round of $runs: the head+tail and the head floor on ${floor_threads[*]}" \
        "threads, the whole-file floor, quaverly-report --totals, --totals --estimate, the" \
        "window's exact total ..."
    for threads in "${floor_threads[@]}"; do
        measure "tail$threads" check_floor "$floor" --tail --threads "$threads" "$library"
    done
    for threads in "${floor_threads[@]}"; do
        measure "head$threads" check_floor "$floor" --threads "$threads" "$library"
    done
    for threads in "${floor_threads[@]}"; do
        measure "whole$threads" check_floor "$floor" --whole --threads "$threads" "$library"
    done
    measure exact check_exact "$report" --totals "$library"
    measure estimate check_estimate "$report" --totals --estimate "$library"
    measure_window window --drop-caches
    measure_window window_warm
done

echo "Load average after: $(load_average)"

# The best of the floors on 16 and 64 threads: "$1" is tail, head or whole, "$2" empty or _warm.
best_floor() {
    local threads floor=""
    for threads in "${floor_threads[@]}"; do
        if [[ -z "$floor" ]] || is_less "${best["$1$threads$2"]}" "$floor"; then
            floor="${best["$1$threads$2"]}"
        fi
    done
    echo "$floor"
}

tail_floor=""
against() { calc "%.2f" "$1 / $tail_floor"; }
# " (goal at most $2: met)" for the ratio $1 when $3 is empty: the goals are for a cold cache.
goal() {
    if [[ -z "$3" ]]; then
        printf '  (goal at most %s: %s)' "$2" "$(verdict "$1" "$2")"
    fi
}

# The figures of one cache state: "$1" is its title, "$2" empty (cold) or _warm.
summary() {
    local warm="$2" head_floor whole_floor threads ratio
    tail_floor="$(best_floor tail "$warm")"
    head_floor="$(best_floor head "$warm")"
    whole_floor="$(best_floor whole "$warm")"
    echo
    echo "$1, $files files, $(calc "%.2f" "$bytes / 1e9") GB"
    echo "(wall seconds, best of $runs; ratios against the best head+tail floor)"
    for threads in "${floor_threads[@]}"; do
        printf '  head+tail floor, %2s threads           %8.3f s  %5s\n' "$threads" \
            "${best["tail$threads$warm"]}" "$(against "${best["tail$threads$warm"]}")"
    done
    for threads in "${floor_threads[@]}"; do
        printf '  head floor, %2s threads                %8.3f s  %5s\n' "$threads" \
            "${best["head$threads$warm"]}" "$(against "${best["head$threads$warm"]}")"
    done
    for threads in "${floor_threads[@]}"; do
        printf '  whole-file floor, %2s threads          %8.3f s  %5s\n' "$threads" \
            "${best["whole$threads$warm"]}" "$(against "${best["whole$threads$warm"]}")"
    done
    ratio="$(against "${best["exact$warm"]}")"
    printf '  quaverly-report --totals              %8.3f s  %5s' "${best["exact$warm"]}" "$ratio"
    goal "$ratio" "$goal_exact" "$warm"
    echo
    printf '  quaverly-report --totals --estimate   %8.3f s  %5s  (%s against the head floor)\n' \
        "${best["estimate$warm"]}" "$(against "${best["estimate$warm"]}")" \
        "$(calc "%.2f" "${best["estimate$warm"]} / $head_floor")"
    ratio="$(calc "%.2f" "${best["window$warm"]} / $whole_floor")"
    printf '  the window'"'"'s exact total              %8.3f s  %5s  (%s against the whole-file floor)' \
        "${best["window$warm"]}" "$(against "${best["window$warm"]}")" "$ratio"
    goal "$ratio" "$goal_window" "$warm"
    echo
}
summary "Cold cache" ""
summary "Warm cache (each run right after its cold one)" _warm
echo
echo "The estimate's goal is bench/cold_run.sh's, over its 6,000 files."
