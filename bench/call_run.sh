#!/usr/bin/env bash
# The benchmark of one call per file, as library managers and scripts run the batch command:
# quaverly-report --check FILE, a whole process, against the plainest checker there can be
# (bench/plain_reader.c: a C program that opens the file, reads it whole in 64 KiB reads and
# exits). Builds in Release into build-bench, makes a library of 300 real four-minute songs on a
# disk (as bench/check_run.sh does), then, warm (the songs in the page cache), times
#   pairs: each of 20 pairs is one call of each on the same song, in turn; the median of the 20
#          ratios counts, so that a slow spell of the machine weighs on both sides alike,
#   loops: a shell loop calling each once per song over the 300 songs, the two loops in turn,
#          every round; the median of the rounds' ratios counts,
#   starts: 20 pairs of quaverly-report --version and the reader of an empty file, for what the
#          program's own start and end cost,
# and prints each ratio with its goal. Every call's answer is checked: each song is clean.
#
# Needs the Debian package lame (and python3), which the tests do not.
#
# Usage: bench/call_run.sh [PARENT]   (the library goes into a fresh folder under PARENT, default
#                                       $TMPDIR)
# QUAVERLY_BENCH_RUNS sets how many rounds of loops there are (default 5). QUAVERLY_BENCH_REPORT
# names another quaverly-report to time in place of the one built here (another version's).
set -euo pipefail

runs="${QUAVERLY_BENCH_RUNS:-5}"
count=300
pairs=20
goal=1.2
encodes=("1 -b 128 Info" "2 -b 192 Info" "3 -V 2 Xing" "4 -V 2 Xing")
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
# shellcheck source=scripts/require-tool.sh
source "$root/scripts/require-tool.sh"
# Every song is a good one: any status but 0 is a failure.
max_status=0

python="$(require_tool python3 python3 "Python 3")"
lame="$(require_tool lame lame LAME)"

build_targets quaverly-plain-reader quaverly-report

make_work_folder "${1:-${TMPDIR:-/tmp}}" quaverly-call-bench
library="$work/library"
output="$work/output"
report="$(report_program)"
reader="$build/bench/quaverly-plain-reader"

encode_signals
sources=()
for ((i = 0; i < ${#encodes[@]}; i++)); do
    sources+=("$work/encode$i.mp3")
done
echo "Writing $count tagged songs ..."
take_result "$("$python" "$root/bench/tag_copies.py" "$library" "$count" "${sources[@]}")"
rm -- "${sources[@]}"
songs=("$library"/*.mp3)
echo

check_song() { [[ "$(cat "$1")" == "0 of 1 file has problems" ]]; }
check_loop() { [[ "$(sort -u "$1")" == "0 of 1 file has problems" ]]; }
check_nothing() { [[ ! -s "$1" ]]; }
check_version() { grep -q '^quaverly-report [0-9.]*$' "$1"; }

report_loop() {
    local song
    for song in "${songs[@]}"; do
        "$report" --check "$song" || return
    done
}
reader_loop() {
    local song
    for song in "${songs[@]}"; do
        "$reader" "$song" || return
    done
}

# Times a command once, checked by $1, and prints its wall time.
timed() {
    local check="$1" seconds
    shift
    seconds="$(time_output="$output" time_once "$@")"
    check_output "$check"
    echo "$seconds"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "Load average before: $(load_average) on $(cores) cores"
warn_if_busy

# Once each, untimed: the programs and the songs into the page cache.
cat -- "${songs[@]}" >/dev/null
timed check_song "$report" --check "${songs[0]}" >/dev/null
timed check_nothing "$reader" "${songs[0]}" >/dev/null

echo "Timing $pairs pairs of one call each ..."
pair_ratios=() report_calls=() reader_calls=()
for ((pair = 0; pair < pairs; pair++)); do
    song="${songs[pair % ${#songs[@]}]}"
    report_seconds="$(timed check_song "$report" --check "$song")"
    reader_seconds="$(timed check_nothing "$reader" "$song")"
    report_calls+=("$report_seconds")
    reader_calls+=("$reader_seconds")
    pair_ratios+=("$(calc "%.4f" "$report_seconds / $reader_seconds")")
done

echo "Timing $pairs pairs of the starts alone ..."
: >"$work/empty.mp3"
start_ratios=() report_starts=() reader_starts=()
for ((pair = 0; pair < pairs; pair++)); do
    report_seconds="$(timed check_version "$report" --version)"
    reader_seconds="$(timed check_nothing "$reader" "$work/empty.mp3")"
    report_starts+=("$report_seconds")
    reader_starts+=("$reader_seconds")
    start_ratios+=("$(calc "%.4f" "$report_seconds / $reader_seconds")")
done

echo "Timing $runs rounds of a loop over the $count songs ..."
loop_ratios=() report_loops=() reader_loops=()
for ((round = 1; round <= runs; round++)); do
    report_seconds="$(timed check_loop report_loop)"
    reader_seconds="$(timed check_nothing reader_loop)"
    report_loops+=("$report_seconds")
    reader_loops+=("$reader_seconds")
    loop_ratios+=("$(calc "%.4f" "$report_seconds / $reader_seconds")")
done
echo "Load average after: $(load_average)"

pair_ratio="$(calc "%.2f" "$(median "${pair_ratios[@]}")")"
loop_ratio="$(calc "%.2f" "$(median "${loop_ratios[@]}")")"
echo
echo "One call per file, warm (wall seconds, medians; ratios against the plainest checker)"
printf '  quaverly-report --check FILE       %8.4f s\n' "$(median "${report_calls[@]}")"
printf '  plain reader FILE (C, 64 KiB reads) %7.4f s\n' "$(median "${reader_calls[@]}")"
printf '  ratio, median of %s pairs          %5s  (goal at most %s: %s)\n' "$pairs" \
    "$pair_ratio" "$goal" "$(verdict "$pair_ratio" "$goal")"
start_ratio="$(calc "%.2f" "$(median "${start_ratios[@]}")")"
printf '  quaverly-report --version          %8.4f s\n' "$(median "${report_starts[@]}")"
printf '  plain reader of an empty file      %8.4f s\n' "$(median "${reader_starts[@]}")"
printf '  ratio of the starts alone           %5s\n' "$start_ratio"
printf '  loop of --check over %s songs     %8.3f s\n' "$count" "$(median "${report_loops[@]}")"
printf '  loop of the reader over %s songs  %8.3f s\n' "$count" "$(median "${reader_loops[@]}")"
printf '  ratio, median of %s rounds          %5s  (goal at most %s: %s)\n' "$runs" \
    "$loop_ratio" "$goal" "$(verdict "$loop_ratio" "$goal")"
