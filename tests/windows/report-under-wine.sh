#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The batch command built for Windows, run under wine, writes what the Linux build writes for the
# same files: byte for byte on standard output (through a pipe, and shown the same on a console),
# with the same exit status and messages (Windows ends their lines in CRLF). The files have
# non-ASCII names, which reach the program in UTF-16 and the files through the wide calls, and a
# list of paths in CRLF lines stands for the same list in LF lines.
# Usage: report-under-wine.sh WINDOWS_PROGRAM LINUX_PROGRAM WINE WORK_FOLDER
set -uo pipefail
source "$(dirname "$0")/../../scripts/require-tool.sh"
ffmpeg=$(require_tool ffmpeg ffmpeg FFmpeg) || exit 1
script=$(require_tool script bsdutils "script from util-linux") || exit 1
windows=$1 linux=$2 wine=$3 work=$4

rm -rf "$work"
mkdir -p "$work/Ordner ü/Unter ß"
cd "$work" || exit 1
# Wine reads its arguments in the locale's character set; both builds see C separators.
export LC_ALL=C.UTF-8

encode() { # name, ffmpeg's options for the encoder
  local name=$1
  shift
  "$ffmpeg" -loglevel error -y -f lavfi -i "sine=frequency=440:duration=3" -ac 2 \
    -c:a libmp3lame "$@" "$name" || exit 1
}
encode clean.mp3 -b:a 128k
encode variable.mp3 -q:a 2
head -c 30000 clean.mp3 >cut.mp3
{ head -c 20000 clean.mp3; head -c 700 /dev/zero | tr '\0' 'J'; tail -c +20001 clean.mp3; } >junk.mp3
cp variable.mp3 "é♪ 日本.mp3"
cp clean.mp3 "Ordner ü/ä.mp3"
cp cut.mp3 "Ordner ü/Unter ß/ø.mp3"
printf '%s\r\n' clean.mp3 "é♪ 日本.mp3" cut.mp3 "fehlt ü.mp3" >crlf.txt
printf '%s\n' clean.mp3 "é♪ 日本.mp3" cut.mp3 "fehlt ü.mp3" >lf.txt

# Each row: its name, the arguments for Windows and, when they differ, for Linux, each list
# separated by ";".
rows=(
  "Text|clean.mp3;variable.mp3;cut.mp3;junk.mp3"
  "Json|--json;clean.mp3;variable.mp3;cut.mp3;junk.mp3"
  "Csv|--csv;clean.mp3;variable.mp3;cut.mp3;junk.mp3"
  "Check|--check;clean.mp3;cut.mp3;junk.mp3"
  "Thorough|--thorough;--json;variable.mp3;junk.mp3"
  "Totals|--totals;--json;clean.mp3;variable.mp3;cut.mp3"
  "Estimate|--estimate;clean.mp3;variable.mp3;cut.mp3"
  "FixDryRun|--fix;--dry-run;junk.mp3;cut.mp3"
  "NonAsciiName|--json;é♪ 日本.mp3"
  "NonAsciiFolder|--recursive;--csv;Ordner ü"
  "Missing|fehlt ü.mp3"
  "CrlfList|--json;--files-from;crlf.txt|--json;--files-from;lf.txt"
  "UsageError|--bogus"
  "Help|--help"
)

failed=0
for row in "${rows[@]}"; do
  IFS='|' read -r name windowsList linuxList <<<"$row"
  IFS=';' read -r -a windowsArguments <<<"$windowsList"
  IFS=';' read -r -a linuxArguments <<<"${linuxList:-$windowsList}"
  "$wine" "$windows" "${windowsArguments[@]}" >windows.out 2>windows.err
  windowsStatus=$?
  "$linux" "${linuxArguments[@]}" >linux.out 2>linux.err
  linuxStatus=$?
  if ! cmp -s windows.out linux.out || [ $windowsStatus -ne $linuxStatus ] ||
    ! diff <(tr -d '\r' <windows.err) linux.err >/dev/null; then
    echo "$name: Windows (status $windowsStatus) and Linux (status $linuxStatus) differ:" >&2
    diff windows.out linux.out | head -20 >&2
    diff <(tr -d '\r' <windows.err) linux.err | head -10 >&2
    failed=1
  fi
done

# A list on standard input, through a pipe.
"$wine" "$windows" --files-from - <crlf.txt >windows.out 2>/dev/null
"$linux" --files-from - <lf.txt >linux.out 2>/dev/null
if ! cmp -s windows.out linux.out; then
  echo "StandardInputList: Windows and Linux differ:" >&2
  diff windows.out linux.out | head -20 >&2
  failed=1
fi

# On a console (wine makes one of a terminal, which script gives it) the text reads the same,
# once the console's line ends and cursor codes are taken out.
"$script" -qec "$(printf '%q ' "$wine" "$windows" --check "é♪ 日本.mp3" cut.mp3)" /dev/null |
  tr -d '\r' | sed 's/\x1b\[?25[lh]//g' >windows.out
"$linux" --check "é♪ 日本.mp3" cut.mp3 >linux.out
if ! cmp -s windows.out linux.out; then
  echo "Console: Windows and Linux differ:" >&2
  diff windows.out linux.out | head -20 >&2
  failed=1
fi
exit $failed
