# shellcheck shell=bash disable=SC2154 # runs and files are set by the script that sources this
# What the benchmark scripts share; they source it after setting `runs`, the timed runs each
# measurement gets. Not a script of its own.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"

# Builds only the named targets, so that work in progress elsewhere in the tree cannot stop a
# benchmark.
build_targets() {
    echo "Building in Release into $build ..."
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j2 --target "$@" >/dev/null
}

# The quaverly-report timed: the one built here, or the one QUAVERLY_BENCH_REPORT names (another
# version's build, to compare the two on the same machine).
report_program() {
    echo "${QUAVERLY_BENCH_REPORT:-$build/cli/quaverly-report}"
}

# Sets `work` to a fresh folder named after $2 under $1, removed however the script ends.
make_work_folder() {
    work="$(mktemp -d "$1/$2.XXXXXX")"
    trap 'rm -rf -- "$work"' EXIT
    trap 'exit 130' INT TERM
}

# $2 generated *.mp3 files in the new folder $1.
make_corpus() {
    "$build/bench/quaverly-make-corpus" "$1" "$2"
}

# A clock read without starting a process, so that the timing loop adds next to nothing.
now() {
    if [[ -n "${EPOCHREALTIME:-}" ]]; then
        echo "${EPOCHREALTIME/,/.}"
    else
        date +%s.%N
    fi
}

# Runs a command once, its output discarded (or kept in the file $time_output, for a check that a
# fast run was also a right one), and prints its wall time in seconds. A status above max_status
# fails it. Exit status 1 is a result, not a failure: quaverly-report gives it when any verdict
# was False or some file could not be analysed.
max_status=1
time_once() {
    local start end status=0
    start="$(now)"
    "$@" >"${time_output:-/dev/null}" 2>&1 </dev/null || status=$?
    end="$(now)"
    if ((status > max_status)); then
        echo "bench/${0##*/}: '$*' failed with status $status" >&2
        exit 1
    fi
    calc "%.6f" "$end - $start"
}

# True when the time $1 is shorter than the time $2.
is_less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# The best wall time of each measurement, in seconds, by its name (keep_best).
declare -A best

# Keeps the time $2 as the best of measurement $1 when it is.
keep_best() {
    if [[ -z "${best[$1]:-}" ]] || is_less "$2" "${best[$1]}"; then
        best[$1]="$2"
    fi
}

# Runs a command once to warm up, then $runs times, and prints its best wall time in seconds.
best_time() {
    local best="" seconds
    for ((run = 0; run <= runs; run++)); do
        # Called inside "$(...)", where a failure does not end the script by itself.
        seconds="$(time_once "$@")" || exit 1
        if ((run > 0)) && { [[ -z "$best" ]] || is_less "$seconds" "$best"; }; then
            best="$seconds"
        fi
    done
    echo "$best"
}

calc() { awk "BEGIN { printf \"$1\", $2 }"; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "met" : "NOT met" }'; }
fps() { calc "%.0f" "$files / $1"; }

# Prints a bench program's output but its RESULT line, which `field` then reads.
take_result() {
    echo "$1" | grep -v '^RESULT '
    result="$(echo "$1" | grep '^RESULT ')"
}
field() { echo "$result" | tr ' ' '\n' | sed -n "s/^$1=//p"; }

# The load averages over 1, 5 and 15 minutes, and the cores they share.
load_average() { cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo 0 0 0; }
cores() { nproc 2>/dev/null || echo 1; }

# Other work on the machine slows single runs at random; say so, since best-of only partly hides it.
warn_if_busy() {
    local load
    load="$(load_average | cut -d' ' -f1)"
    if awk -v l="$load" -v c="$(cores)" 'BEGIN { exit !(l > c / 2) }'; then
        echo "Note: load average $load on $(cores) cores before timing; other work competes and the"
        echo "figures below scatter. Run again on an idle machine for figures to compare."
        echo
    fi
}

# Drops the page cache (root on Linux); false where it cannot be dropped.
drop_caches() {
    sync && { echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null
}

# Drops the page cache, then starts the command given once on the folder $empty instead of its
# last argument: that loads the program and its libraries again and reads none of the files, so
# that the timed run after it is cold for the files but not for the program.
start_cold() {
    drop_caches
    "${@:1:$#-1}" "$empty" >/dev/null 2>&1 </dev/null || true
}

# Ends the script, successfully, where the page cache cannot be dropped: it measures nothing then.
require_dropping_caches() {
    if ! drop_caches; then
        echo "bench/${0##*/}: the page cache cannot be dropped here (it takes root on Linux);"
        echo "the cold-cache measurements are skipped."
        exit 0
    fi
}

# Ends the script with a failure when the folder $1 is in memory, where no read is cold.
require_disk_folder() {
    if [[ "$(stat -f -c %T "$1")" == tmpfs ]]; then
        echo "bench/${0##*/}: $1 is in memory (tmpfs), where nothing comes from a disk;" >&2
        echo "give a folder on a disk as PARENT." >&2
        exit 1
    fi
}

# Fails the script unless check $1 accepts the output in $output, which it then shows.
check_output() {
    if ! "$1" "$output"; then
        echo "bench/${0##*/}: a run gave a wrong answer ($1):" >&2
        cat "$output" >&2
        exit 1
    fi
}

# The songs of a library of real encodes: each of "${encodes[@]}" ("SEED RATE-OPTION RATE
# FRAME") is a four-minute signal (bench/make_signal.py) that lame encodes, all at once, into
# $work/encodeI.mp3; each encode must then be what its FRAME says: that tag frame, its audio
# measured, no problem (check_encode, with $frame set).
encode_signals() {
    echo "Encoding ${#encodes[@]} signals of four minutes with lame ..."
    local i seed rate_option rate signal pids=() pid
    for ((i = 0; i < ${#encodes[@]}; i++)); do
        read -r seed rate_option rate _ <<<"${encodes[i]}"
        signal="$work/signal$i.wav"
        { "$python" "$root/bench/make_signal.py" "$seed" "$signal" &&
            "$lame" --quiet "$rate_option" "$rate" "$signal" "$work/encode$i.mp3" &&
            rm "$signal"; } &
        pids+=("$!")
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || { echo "bench/${0##*/}: an encode failed" >&2; exit 1; }
    done
    for ((i = 0; i < ${#encodes[@]}; i++)); do
        read -r _ _ _ frame <<<"${encodes[i]}"
        "$report" --json "$work/encode$i.mp3" >"$output" 2>&1 || true
        check_output check_encode
    done
}
check_encode() {
    grep -qF "\"frameCountSource\":\"$frame\"" "$1" && grep -qF '"problems":[]' "$1"
}
