#!/usr/bin/env bash
# The benchmark of quaverly-report --check and --check --thorough over a library of real encodes:
# 300 four-minute songs, made from four generated signals (tones in a beat over noise, changing
# every five seconds) that lame encodes once per run, at 128 and 192 kbit/s behind an Info frame
# and at -V 2 behind a Xing frame, each song behind its own 512-byte ID3v2 tag. Builds in
# Release into build-bench, writes the library on a disk, then times
#   warm (the library in the page cache):
#     cat of every song to /dev/null, the floor of --check: it reads what --check reads,
#     quaverly-report --check,
#     the whole-file floor (below) for comparison: the reads on as many threads as --check has,
#     mpg123 -t of every song (a full decode, no output), one process per core, as many files at
#               once as the report has: the floor of --thorough, which decodes the Huffman code
#               words but neither dequantises nor synthesises,
#     quaverly-report --check --thorough;
#   cold (the page cache dropped before each timed run; root on Linux):
#     the whole-file floor: list the folder, then read each file from start to end, straight
#               POSIX, on 16 and 64 threads; the better is the floor,
#     quaverly-report --check.
# Each figure is printed with its floor, the ratio and the goal. Each cold command is started
# once on an empty folder after the drop and before its timed run, so that loading the program
# itself is not counted; each warm one runs once untimed before the rounds.
#
# Every timed run's output is checked (no file with a problem, every song decoded to its end, the
# floor's every read whole), so that a wrong answer cannot pass for a fast one.
#
# Needs the Debian packages lame and mpg123 (and python3), which the tests do not.
#
# Usage: bench/check_run.sh [PARENT]   (the library goes into a fresh folder under PARENT,
#                                        default $TMPDIR; it must be on a disk, not in memory)
# QUAVERLY_BENCH_RUNS sets how many rounds of timed runs there are (default 5); the best of each
# measurement counts. Without root the warm part runs and the cold part is skipped.
set -euo pipefail

runs="${QUAVERLY_BENCH_RUNS:-5}"
count=300
floor_threads=(16 64)
goal_check=1.5
goal_thorough=0.25
goal_cold=1.2
# The encodes, by the seed of their signal and lame's bit-rate options; the mode names the tag
# frame lame writes in front.
encodes=("1 -b 128 Info" "2 -b 192 Info" "3 -V 2 Xing" "4 -V 2 Xing")
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
# shellcheck source=scripts/require-tool.sh
source "$root/scripts/require-tool.sh"
# Every song is a good one: any status but 0 is a failure.
max_status=0

python="$(require_tool python3 python3 "Python 3")"
lame="$(require_tool lame lame LAME)"
mpg123="$(require_tool mpg123 mpg123 "High Performance MPEG")"

cold=yes
if ! drop_caches; then
    cold=""
    echo "bench/${0##*/}: the page cache cannot be dropped here (it takes root on Linux); the"
    echo "cold-cache measurements are skipped, the warm ones run."
    echo
fi

parent="${1:-${TMPDIR:-/tmp}}"
require_disk_folder "$parent"

build_targets quaverly-cold-floor quaverly-report

make_work_folder "$parent" quaverly-check-bench
library="$work/library"
empty="$work/empty"
mkdir "$empty"
output="$work/output"
report="$build/cli/quaverly-report"
floor="$build/bench/quaverly-cold-floor"

encode_signals
sources=()
for ((i = 0; i < ${#encodes[@]}; i++)); do
    sources+=("$work/encode$i.mp3")
done

echo "Writing $count tagged songs ..."
take_result "$("$python" "$root/bench/tag_copies.py" "$library" "$count" "${sources[@]}")"
rm -- "${sources[@]}"
files="$(field files)"
bytes="$(field bytes)"
songs=("$library"/*.mp3)
echo

# What each run's output must hold. cat writes nothing but its complaints; mpg123 ends each song
# it decoded to its fourth minute with a message of its own, in one piece, though the decoders'
# messages share the lines.
check_report() { [[ "$(cat "$1")" == "0 of $files files have problems" ]]; }
check_cat() { [[ ! -s "$1" ]]; }
check_decode() {
    [[ "$(grep -o '\[4:00\] Decoding of [^[]*\.mp3 finished\.' "$1" | wc -l)" == "$files" ]] &&
        ! grep -qiE 'error|warning' "$1"
}
check_floor() {
    grep -q "^RESULT files=$files .* reads=whole .* bytes=$bytes full_reads=$files$" "$1"
}

read_all() { cat -- "${songs[@]}" >/dev/null; }
decoders="$(cores)"
decode_all() {
    printf '%s\0' "${songs[@]}" | xargs -0 -P "$decoders" -n 1 "$mpg123" -t
}

# Times a command once as measurement $1, checked by $2; with $3 "cold" on a cold cache
# (start_cold: the command's last argument is the library).
measure() {
    local name="$1" check="$2" cache="$3" seconds
    shift 3
    if [[ "$cache" == cold ]]; then
        start_cold "$@"
    fi
    seconds="$(time_output="$output" time_once "$@")"
    check_output "$check"
    keep_best "$name" "$seconds"
}

echo "Load average before: $(load_average) on $(cores) cores"
warn_if_busy

# Times the whole-file floor on each count of threads: "$1" is warm or cold, and names the
# measurements.
measure_floors() {
    local threads
    for threads in "${floor_threads[@]}"; do
        measure "floor${threads}_$1" check_floor "$1" "$floor" --whole --threads "$threads" \
            "$library"
    done
}

warm_round() {
    measure cat check_cat warm read_all
    measure check check_report warm "$report" --check "$library"
    measure_floors warm
    measure decode check_decode warm decode_all
    measure thorough check_report warm "$report" --check --thorough "$library"
}
echo "Warming up: each warm measurement once, untimed ..."
warm_round
best=()
# A virtual or shared disk changes speed from one minute to the next: each round times every
# measurement once, one after the other, so that a slow spell weighs on all of them alike.
for ((round = 1; round <= runs; round++)); do
    echo "Round $round of $runs, warm: cat, quaverly-report --check, the whole-file floor on" \
        "${floor_threads[*]} threads, mpg123 -t on $decoders processes, quaverly-report --check" \
        "--thorough ..."
    warm_round
done
if [[ -n "$cold" ]]; then
    for ((round = 1; round <= runs; round++)); do
        echo "Round $round of $runs, cold: the whole-file floor on ${floor_threads[*]} threads," \
            "quaverly-report --check ..."
        measure_floors cold
        measure check_cold check_report cold "$report" --check "$library"
    done
fi

echo "Load average after: $(load_average)"

# The better of the whole-file floors on each count of threads, as measurement floor_$1 ($1 is
# warm or cold).
keep_better_floor() {
    local threads
    for threads in "${floor_threads[@]}"; do
        keep_best "floor_$1" "${best["floor${threads}_$1"]}"
    done
}

ratio() { calc "%.2f" "${best[$1]} / ${best[$2]}"; }
# A figure against its floor: "$1" its name, "$2" the measurement, "$3" the floor's
# measurement, "$4" the goal.
line() {
    local ratio
    ratio="$(ratio "$2" "$3")"
    printf '  %-36s %8.3f s  %5s  (goal at most %s: %s)\n' "$1" "${best[$2]}" "$ratio" "$4" \
        "$(verdict "$ratio" "$4")"
}
floor_line() { printf '  %-36s %8.3f s  floor\n' "$1" "${best[$2]}"; }
# The whole-file floors of $1 (warm or cold), each against the better of them.
floor_lines() {
    local threads
    for threads in "${floor_threads[@]}"; do
        printf '  %-36s %8.3f s  %5s\n' "whole-file floor, $threads threads" \
            "${best["floor${threads}_$1"]}" "$(ratio "floor${threads}_$1" "floor_$1")"
    done
}

echo
echo "Warm cache, $files files, $(calc "%.2f" "$bytes / 1e9") GB (wall seconds, best of $runs)"
floor_line "cat to /dev/null" cat
line "quaverly-report --check" check cat "$goal_check"
keep_better_floor warm
echo "  For comparison, the reads on as many threads (ratios against the better):"
floor_lines warm
printf '  %-36s %8.3f s  %5s\n' "quaverly-report --check" "${best[check]}" \
    "$(ratio check floor_warm)"
floor_line "mpg123 -t, $decoders processes" decode
line "quaverly-report --check --thorough" thorough decode "$goal_thorough"

echo
if [[ -z "$cold" ]]; then
    echo "Cold cache: skipped; dropping the page cache takes root on Linux."
    exit 0
fi
keep_better_floor cold
echo "Cold cache, the same files (wall seconds, best of $runs; ratios against the better floor)"
floor_lines cold
line "quaverly-report --check" check_cold floor_cold "$goal_cold"
