#!/usr/bin/env bash
# The benchmark of quaverly-report --fix over a library of real encodes with junk in them: 300
# four-minute songs, made from four generated signals that lame encodes once per run (as in
# bench/check_run.sh: at 128 and 192 kbit/s behind an Info frame and at -V 2 behind a Xing
# frame), each with 1000 bytes of junk put between two frames in its middle, and each song behind
# its own 512-byte ID3v2 tag. Builds in Release into build-bench, writes the library on a disk,
# then times on a warm cache (the library in the page cache; a cold one would time the disk
# twice over, for cp and for the repair alike):
#   cp of every damaged song to another folder, the floor: a repair reads each file whole and
#       writes it again, as a copy does;
#   quaverly-report --fix --no-backup over fresh copies of the damaged songs, which it mends in
#       place: it reads each file, writes the mended one beside it, flushes it to the disk,
#       analyses it again and renames it over the file;
#   cp followed by sync, a copy that reaches the disk as the repair's does.
# A repair must flush what it wrote before it renames it, and a plain cp leaves its bytes in the
# page cache: on a disk, the repair is held to the copy that reaches the disk. The same pair runs
# again in memory (tmpfs, where a flush costs nothing), where the repair is held to the plain
# copy: that is the repair's own work, reading, checking, writing and checking again.
# Each round makes the copies for the repair anew and syncs before each timed run; neither is
# timed. Every timed run's output is checked (cp says nothing and copies every byte; the repair
# mends every song of its junk and the count the junk made wrong, leaves no problem and removes
# exactly the junk), so that a wrong answer cannot pass for a fast one.
#
# Needs the Debian package lame (and python3), which the tests do not.
#
# Usage: bench/fix_run.sh [PARENT [MEMORY]]
#   The library goes into a fresh folder under PARENT (default $TMPDIR), which must be on a disk,
#   not in memory; it takes four times the library's 1.4 GB. The run in memory goes into a fresh
#   folder under MEMORY (default /dev/shm), which must be a tmpfs with three times that free.
# QUAVERLY_BENCH_RUNS sets how many rounds of timed runs there are (default 5); the best of each
# measurement counts.
set -euo pipefail

runs="${QUAVERLY_BENCH_RUNS:-5}"
count=300
junk_bytes=1000
goal=2.0
# The encodes, by the seed of their signal and lame's bit-rate options; the mode names the tag
# frame lame writes in front.
encodes=("1 -b 128 Info" "2 -b 192 Info" "3 -V 2 Xing" "4 -V 2 Xing")
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
# shellcheck source=scripts/require-tool.sh
source "$root/scripts/require-tool.sh"
# Every song is mended clean: any status but 0 is a failure.
max_status=0

python="$(require_tool python3 python3 "Python 3")"
lame="$(require_tool lame lame LAME)"

parent="${1:-${TMPDIR:-/tmp}}"
require_disk_folder "$parent"
memory="${2:-/dev/shm}"
if [[ "$(stat -f -c %T "$memory")" != tmpfs ]]; then
    echo "bench/${0##*/}: $memory is not in memory (tmpfs); give one as MEMORY." >&2
    exit 1
fi

build_targets quaverly-report

make_work_folder "$parent" quaverly-fix-bench
damaged="$work/damaged"
memory_work="$(mktemp -d "$memory/quaverly-fix-bench.XXXXXX")"
trap 'rm -rf -- "$work" "$memory_work"' EXIT
output="$work/output"
report="$build/cli/quaverly-report"

encode_signals
# With its junk, an encode shows the junk where it is and the count it makes wrong, and nothing
# else.
check_junk() {
    [[ "$(sed -n 1p "$1")" == *": junk-in-audio, count-mismatch, audio-changed" ]]
}
sources=()
for ((i = 0; i < ${#encodes[@]}; i++)); do
    "$python" "$root/bench/insert_junk.py" "$work/encode$i.mp3" "$work/junk$i.mp3" "$junk_bytes"
    "$report" --check "$work/junk$i.mp3" >"$output" 2>&1 || true
    check_output check_junk
    rm "$work/encode$i.mp3"
    sources+=("$work/junk$i.mp3")
done

echo "Writing $count tagged songs, each with $junk_bytes bytes of junk ..."
take_result "$("$python" "$root/bench/tag_copies.py" "$damaged" "$count" "${sources[@]}")"
rm -- "${sources[@]}"
files="$(field files)"
bytes="$(field bytes)"
songs=("$damaged"/*.mp3)
echo

folder_bytes() { find "$1" -type f -printf '%s\n' | awk '{ total += $1 } END { print total + 0 }'; }
# What each run's output must hold: cp writes nothing but its complaints, and the repair one line
# a song and its summary.
check_copy() {
    [[ ! -s "$1" && "$(folder_bytes "$copied")" == "$bytes" ]] &&
        [[ "$(find "$copied" -type f | wc -l)" == "$files" ]]
}
check_fix() {
    [[ "$(grep -c "^$mend/Song [0-9]*\.mp3: mended junk-in-audio, count-mismatch ($junk_bytes bytes removed)$" "$1")" == "$files" ]] &&
        [[ "$(wc -l <"$1")" == $((files + 1)) ]] &&
        [[ "$(tail -n 1 "$1")" == "$files of $files files mended" ]] &&
        [[ "$(folder_bytes "$mend")" == $((bytes - files * junk_bytes)) ]] &&
        [[ "$(find "$mend" -type f | wc -l)" == "$files" ]]
}

# The folders of a measurement: on the disk or in memory.
place_folders() {
    mend="$1/mend"
    copied="$1/copied"
}
copy_all() { cp -- "${songs[@]}" "$copied/"; }
copy_and_sync() { copy_all && sync; }
# Fresh copies of the damaged songs for the repair, an empty folder for cp, and nothing left for
# the disk to write during the timed run.
fresh_folders() {
    rm -rf -- "$mend" "$copied"
    cp -r -- "$damaged" "$mend"
    mkdir "$copied"
    sync
}

# Times a command once as measurement $1, checked by $2, on fresh folders.
measure() {
    local name="$1" check="$2" seconds
    shift 2
    fresh_folders
    seconds="$(time_output="$output" time_once "$@")"
    check_output "$check"
    keep_best "$name" "$seconds"
}

echo "Load average before: $(load_average) on $(cores) cores"
warn_if_busy

timed_round() {
    place_folders "$work"
    measure copy check_copy copy_all
    measure fix check_fix "$report" --fix --no-backup "$mend"
    measure copy_sync check_copy copy_and_sync
    place_folders "$memory_work"
    measure memory_copy check_copy copy_all
    measure memory_fix check_fix "$report" --fix --no-backup "$mend"
}
echo "Warming up: each measurement once, untimed ..."
timed_round
best=()
# A virtual or shared disk changes speed from one minute to the next: each round times every
# measurement once, one after the other, so that a slow spell weighs on all of them alike.
for ((round = 1; round <= runs; round++)); do
    echo "Round $round of $runs: on the disk cp, quaverly-report --fix --no-backup, cp then sync;" \
        "in memory cp, quaverly-report --fix --no-backup ..."
    timed_round
done

echo "Load average after: $(load_average)"

ratio() { calc "%.2f" "${best[$1]} / ${best[$2]}"; }

echo
echo "Warm cache, $files files, $(calc "%.2f" "$bytes / 1e9") GB, $junk_bytes bytes of junk in each" \
    "(wall seconds, best of $runs)"
echo "On the disk, where the repair's flush writes every byte:"
printf '  %-36s %8.3f s  floor\n' "cp, then sync" "${best[copy_sync]}"
disk_ratio="$(ratio fix copy_sync)"
printf '  %-36s %8.3f s  %5s  (goal at most %s: %s)\n' "quaverly-report --fix --no-backup" \
    "${best[fix]}" "$disk_ratio" "$goal" "$(verdict "$disk_ratio" "$goal")"
printf '  %-36s %8.3f s  (the repair takes %s times as long)\n' "cp alone, its bytes not yet written" \
    "${best[copy]}" "$(ratio fix copy)"
echo "In memory, where a flush costs nothing:"
printf '  %-36s %8.3f s  floor\n' "cp to another folder" "${best[memory_copy]}"
memory_ratio="$(ratio memory_fix memory_copy)"
printf '  %-36s %8.3f s  %5s  (goal at most %s: %s)\n' "quaverly-report --fix --no-backup" \
    "${best[memory_fix]}" "$memory_ratio" "$goal" "$(verdict "$memory_ratio" "$goal")"
