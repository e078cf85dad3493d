#!/usr/bin/env bash
# The exact analysis's bounded work: builds in Release into build-bench, makes files that hold no
# audio at all and files crafted to make a careless search slow (bench/make_crafted.cpp), and
# times quaverly-report --exact on each, one file per run. Prints seconds per GB for the files
# without audio and seconds per MB for the crafted ones; the work must be linear in the size, so
# the two sizes of the free-format case should give about the same rate.
#
# Usage: bench/exact_run.sh [PARENT]   (the files go into a fresh folder under PARENT, default $TMPDIR)
# QUAVERLY_BENCH_RUNS sets the timed runs per file (default 3, the best counts).
# QUAVERLY_BENCH_BASELINE names another quaverly-report to time beside this one (an older build,
# for before-and-after figures); each of its runs is stopped after QUAVERLY_BENCH_TIMEOUT seconds
# (default 300) and then shown as at least that long.
set -euo pipefail

runs="${QUAVERLY_BENCH_RUNS:-3}"
baseline="${QUAVERLY_BENCH_BASELINE:-}"
limit="${QUAVERLY_BENCH_TIMEOUT:-300}"
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

build_targets quaverly-make-crafted quaverly-report
make_work_folder "${1:-${TMPDIR:-/tmp}}" quaverly-exact-bench
report="$build/cli/quaverly-report"
mb=$((1000 * 1000))

# NAME KIND SIZE UNIT(GB|MB) WHAT
cases=(
    "zeros-1GB zeros $((1000 * mb)) GB 1 GB of zero bytes (a hole)"
    "ff-100MB ff $((100 * mb)) GB 100 MB of 0xFF bytes"
    "sync-pairs-100MB sync-pairs $((100 * mb)) GB FF FB repeated: a sync every two bytes"
    "free-3-100MB free-3 $((100 * mb)) MB FF FB 00 repeated: free-format headers 3 bytes apart"
    "free-reach-2MB free-reach $((2 * mb)) MB free-format headers, the next always out of reach"
    "free-reach-8MB free-reach $((8 * mb)) MB the same, four times the size"
    "footers-200MB footers $((200 * mb)) MB 20 frames and 10 million 20-byte ID3v2 tags"
)

# The best of $runs runs of one analysis, or "over LIMIT" when the first run did not finish.
time_one() { # PROGRAM FILE
    local best="" start end status
    for ((run = 0; run < runs; run++)); do
        start="$(now)"
        status=0
        timeout "$limit" "$1" --exact "$2" >/dev/null 2>&1 </dev/null || status=$?
        end="$(now)"
        if ((status == 124)); then
            echo "over $limit"
            return
        fi
        best="$(awk -v s="$start" -v e="$end" -v b="$best" \
            'BEGIN { t = e - s; if (b == "" || t < b) printf "%.4f", t; else printf "%s", b }')"
    done
    echo "$best"
}

rate() { # SECONDS SIZE UNIT
    if [[ "$1" == over* ]]; then
        echo "-"
    else
        calc "%.3f" "$1 / ($2 / (\"$3\" == \"GB\" ? 1e9 : 1e6))"
    fi
}

warn_if_busy
printf '%-18s %10s %12s' "file" "seconds" "s per unit"
[[ -n "$baseline" ]] && printf ' %14s %12s' "baseline s" "s per unit"
echo
for entry in "${cases[@]}"; do
    read -r name kind size unit what <<<"$entry"
    "$build/bench/quaverly-make-crafted" "$kind" "$size" "$work/$name.mp3"
    seconds="$(time_one "$report" "$work/$name.mp3")"
    printf '%-18s %10s %9s/%s' "$name" "$seconds" "$(rate "$seconds" "$size" "$unit")" "$unit"
    if [[ -n "$baseline" ]]; then
        base_seconds="$(time_one "$baseline" "$work/$name.mp3")"
        printf ' %14s %9s/%s' "$base_seconds" "$(rate "$base_seconds" "$size" "$unit")" "$unit"
    fi
    printf '   %s\n' "$what"
    rm -f -- "$work/$name.mp3"
done
