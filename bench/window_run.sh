#!/usr/bin/env bash
# The window benchmark in one run: builds in Release into build-bench, makes (or takes) a folder
# of generated *.mp3 files, then times
#   (w) the totals run of the real main window, offscreen, from the click on "Totals" until the
#       button is enabled again,
#   (r) quaverly-report --totals over the same folder, a whole process,
# best of several runs each, and prints files per second and the ratio w/r against its goal.
#
# Usage: bench/window_run.sh [FOLDER]   (without FOLDER, 10,000 files go into a fresh temporary
#                                         folder, removed afterwards)
# QUAVERLY_BENCH_RUNS sets how many timed runs each measurement gets (default 5).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
runs="${QUAVERLY_BENCH_RUNS:-5}"
count=10000
goal=2

echo "Building in Release into $build ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only what this benchmark runs, so that work in progress elsewhere in the tree cannot stop it.
cmake --build "$build" -j2 --target quaverly-make-corpus quaverly-window-bench quaverly-report \
    >/dev/null

if [[ $# -ge 1 ]]; then
    corpus="$(cd "$1" && pwd)"
else
    work="$(mktemp -d "${TMPDIR:-/tmp}/quaverly-window-bench.XXXXXX")"
    trap 'rm -rf -- "$work"' EXIT
    trap 'exit 130' INT TERM
    corpus="$work/corpus"
    "$build/bench/quaverly-make-corpus" "$corpus" "$count"
fi
echo

now() {
    if [[ -n "${EPOCHREALTIME:-}" ]]; then
        echo "${EPOCHREALTIME/,/.}"
    else
        date +%s.%N
    fi
}

# One warm-up run, then $runs timed runs; prints the best wall time in seconds. Exit status 1 of
# quaverly-report only says that some file could not be analysed.
best_time() {
    local best="" start end status
    for ((run = 0; run <= runs; run++)); do
        start="$(now)"
        status=0
        "$@" >/dev/null 2>&1 </dev/null || status=$?
        end="$(now)"
        if ((status > 1)); then
            echo "bench/window_run.sh: '$*' failed with status $status" >&2
            exit 1
        fi
        if ((run > 0)); then
            best="$(awk -v s="$start" -v e="$end" -v b="$best" \
                'BEGIN { t = e - s; if (b == "" || t < b) printf "%.6f", t; else printf "%s", b }')"
        fi
    done
    echo "$best"
}

calc() { awk "BEGIN { printf \"$1\", $2 }"; }

# Other work on the machine shows in every number: say how busy it was.
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
bench_output="$(QT_QPA_PLATFORM=offscreen "$build/bench/quaverly-window-bench" --runs "$runs" \
    --breakdown "$corpus" 2>/dev/null)"
echo "$bench_output" | grep -v '^RESULT '
result="$(echo "$bench_output" | grep '^RESULT ')"
field() { echo "$result" | tr ' ' '\n' | sed -n "s/^$1=//p"; }
files="$(field files)"
w_seconds="$(field window_seconds)"

echo
echo "Timing quaverly-report --totals (best of $runs after one warm-up) ..."
r_seconds="$(best_time "$build/cli/quaverly-report" --totals "$corpus")"

echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

ratio="$(calc "%.2f" "$w_seconds / $r_seconds")"
echo
echo "Summary over $files files (files per second, best of $runs)"
printf '  (w) the window'"'"'s totals run      %8s files/s\n' "$(calc "%.0f" "$files / $w_seconds")"
printf '  (r) quaverly-report --totals   %8s files/s\n' "$(calc "%.0f" "$files / $r_seconds")"
printf '  w/r = %s  (goal at most %s: %s)\n' "$ratio" "$goal" \
    "$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g) ? "met" : "NOT met" }')"
