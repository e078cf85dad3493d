#!/usr/bin/env bash
# What quaverly-report asks of the storage for a song of the tagged library, as strace sees it:
# for one song of each kind (a constant bit rate behind an Info frame, a variable one behind a
# Xing frame) and for --totals (the exact analysis, the default) and --totals --estimate, the
# opens of the file, its status requests, the read requests on its descriptors with the bytes
# they brought and where each read, and its seeks and closes. Then the same per file over a small
# library folder, with what the folder's listing asks. On a cold cache every request is a trip to
# the storage; these counts say how many trips a file costs, which no timing shows by itself.
#
# Usage: bench/read_requests.sh [PARENT]   (the songs go into a fresh folder under PARENT,
#                                            default $TMPDIR; counting needs no disk)
# Needs strace (Debian package strace), and ptrace allowed.
set -euo pipefail

count=10
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

if ! command -v strace >/dev/null; then
    echo "bench/read_requests.sh: strace is missing (Debian package strace); nothing is counted." >&2
    exit 1
fi

build_targets quaverly-make-library quaverly-report

make_work_folder "${1:-${TMPDIR:-/tmp}}" quaverly-read-requests
library="$work/library"
"$build/bench/quaverly-make-library" "$library" "$count" >/dev/null
report="$build/cli/quaverly-report"

# Traces quaverly-report with the arguments given, one trace file per thread under $work/trace,
# and prints every call, all threads merged in time order.
trace() {
    rm -rf "$work/trace" && mkdir "$work/trace"
    if ! strace -ff -ttt -qq -y -s 0 -e trace=%file,%desc -o "$work/trace/call" \
        "$report" "$@" >/dev/null 2>"$work/strace-errors"; then
        echo "bench/read_requests.sh: strace or quaverly-report failed:" >&2
        cat "$work/strace-errors" >&2
        exit 1
    fi
    cat "$work/trace"/call.* | sort -n
}

# Counts the calls on the trace of standard input that name a path starting with $1 (in quotes)
# or act on a descriptor of one (strace -y shows it as <path>): $2 is the path's end, '"' for one
# file or '/' for the files of a folder. The figures are per file over $3 files; with $3 = 1 each
# read is listed as its size and its offset.
count_calls() {
    awk -v quoted="\"$1$2" -v decorated="<$1${2/\"/>}" -v files="$3" '
        function number_list(text,    parts, n, i, out) {
            n = split(text, parts, /[^0-9-]+/)
            out = ""
            for (i = 1; i <= n; i++) if (parts[i] != "") out = out " " parts[i]
            return substr(out, 2)
        }
        {
            call = substr($0, index($0, " ") + 1)
            if (!index(call, quoted) && !index(call, decorated)) next
            name = substr(call, 1, index(call, "(") - 1)
            result = ""
            if (match(call, /\) += -?[0-9]+/)) result = number_list(substr(call, RSTART, RLENGTH)) + 0
            if (name ~ /^open/) {
                if (result >= 0) opens++
            } else if (name ~ /^p?readv?2?$|^pread64$/) {
                reads++
                if (result > 0) bytes += result
                # "..., SIZE) = N" for read, "..., SIZE, OFFSET) = N" for pread64
                if (match(call, /, [0-9]+(, [0-9]+)?\) += /)) {
                    split(number_list(substr(call, RSTART, RLENGTH)), asked, " ")
                    requests = requests " " asked[1] (asked[2] != "" ? "@" asked[2] : "")
                }
            } else if (name ~ /stat/) {
                if (index(call, decorated)) fd_status++; else name_status++
            } else if (name == "lseek") {
                seeks++
            } else if (name == "close") {
                closes++
            } else {
                other[name]++
            }
        }
        END {
            f = files > 1 ? "%.1f" : "%d"
            printf "opens " f ", status " f " (by name " f "), reads " f " (" f " bytes), seeks " f \
                ", closes " f, opens / files, (fd_status + name_status) / files, \
                name_status / files, reads / files, bytes / files, seeks / files, closes / files
            for (n in other) printf ", %s " f, n, other[n] / files
            if (files == 1) printf "\n      reads of SIZE@OFFSET:%s", requests
            print ""
        }'
}

# What the listing of the folder itself asks: its opens, status requests and getdents64 calls.
count_folder_calls() {
    awk -v quoted="\"$1\"" -v decorated="<$1>" '
        {
            call = substr($0, index($0, " ") + 1)
            if (!index(call, quoted) && !index(call, decorated)) next
            calls[substr(call, 1, index(call, "(") - 1)]++
        }
        END {
            out = ""
            for (n in calls) out = out ", " n " " calls[n]
            print substr(out, 3)
        }'
}

commands=("--totals" "--totals --estimate")
echo "Requests per song (strace -ff; a Song N of quaverly-make-library)"
for song in "2:constant bit rate, Info frame" "1:variable bit rate, Xing frame"; do
    file="$library/Song ${song%%:*}.mp3"
    echo "  ${song#*:} ($(stat -c %s "$file") bytes)"
    for command in "${commands[@]}"; do
        # shellcheck disable=SC2086 # the command is a list of options
        echo "    quaverly-report $command FILE: $(trace $command "$file" | count_calls "$file" '"' 1)"
    done
done
echo
echo "Requests per file over a folder of $count songs, and the folder's own"
for command in "${commands[@]}"; do
    # shellcheck disable=SC2086 # the command is a list of options
    calls="$(trace $command "$library")"
    echo "  quaverly-report $command FOLDER"
    echo "    per file: $(count_calls "$library" / "$count" <<<"$calls")"
    echo "    the folder: $(count_folder_calls "$library" <<<"$calls")"
done
