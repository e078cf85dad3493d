#!/usr/bin/env bash
# Encodes short generated WAV files with Debian's lame and twolame into a temporary folder and
# checks the exact analysis of quaverly-report --exact --json on each:
#   - the exact play length against the length the encoder reports (the frame count it prints
#     when it finishes, times the samples per frame): within one frame. This is the comparison
#     for the plain length, because an encoder adds its delay and padding to the input, so a
#     stream is always longer than its input, by more than a frame at low rates;
#   - where the encoder wrote a LAME tag, the gapless length against the known number of input
#     samples: exactly equal, since delay and padding are what the encoder added;
#   - where the count comes from (the Info/Xing frame that lame writes, or every frame).
# No audio is kept: the folder is removed on exit.
#
# Usage: make_encoded.sh PATH-TO-quaverly-report
# Fails with one line naming the package when an encoder is missing (scripts/test.sh installs them).
set -euo pipefail

report="${1:?usage: make_encoded.sh PATH-TO-quaverly-report}"
source "$(dirname "$0")/../../scripts/require-tool.sh"
lame=$(require_tool lame lame LAME)
twolame=$(require_tool twolame twolame TwoLAME)
python3=$(require_tool python3 python3 Python)

work="$(mktemp -d "${TMPDIR:-/tmp}/quaverly-encoded.XXXXXX")"
trap 'rm -rf -- "$work"' EXIT

# A 440 Hz tone of exactly 3 seconds: the known number of input samples per channel.
make_wav() { # NAME RATE CHANNELS
    "$python3" - "$work/$1" "$2" "$3" <<'PYTHON'
import math, struct, sys, wave
path, rate, channels = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with wave.open(path, "wb") as out:
    out.setnchannels(channels)
    out.setsampwidth(2)
    out.setframerate(rate)
    samples = bytearray()
    for i in range(3 * rate):
        value = int(8000 * math.sin(2 * math.pi * 440 * i / rate))
        samples += struct.pack("<h", value) * channels
    out.writeframes(bytes(samples))
PYTHON
}

# The frame count the encoder prints as it finishes ("116/116 (100%)", "Encoding frame: 125/125").
encoder_frames() { # LOG
    tr '\r' '\n' <"$1" | grep -oE '[0-9]+/ *[0-9]+ +\(100%\)|frame: [0-9]+/[0-9]+' | tail -n 1 |
        sed -E 's|.*/ *([0-9]+).*|\1|'
}

failures=0
check() { # NAME INPUT-RATE SOURCE-EXPECTED ENCODER-LOG
    local name="$1" rate="$2" source="$3" log="$4" frames
    frames="$(encoder_frames "$log")"
    if [[ -z "$frames" ]]; then
        echo "FAIL $name: no frame count in the encoder's output"
        failures=$((failures + 1))
        return
    fi
    if ! "$report" --json --exact "$work/$name" | "$python3" -c '
import json, sys
name, rate, source, encoder_frames = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
exact = json.loads(sys.stdin.readline())["exact"]
problems = []
if exact["outcome"] != "measured":
    print("FAIL %s: %s" % (name, exact["outcome"]))
    sys.exit(1)
per_frame = exact["samplesPerFrame"]
frame_ms = per_frame * 1000 / rate
encoder_ms = encoder_frames * per_frame * 1000 / rate
if exact["sampleRate"] != rate:
    problems.append("sample rate %d, not %d" % (exact["sampleRate"], rate))
if abs(exact["milliseconds"] - encoder_ms) > frame_ms:
    problems.append("length %d ms, the encoder says %.1f ms (%d frames)"
                    % (exact["milliseconds"], encoder_ms, encoder_frames))
if source != "any" and exact["frameCountSource"] != source:
    problems.append("frames counted from %s, not %s" % (exact["frameCountSource"], source))
if "gapless" in exact and exact["gapless"]["samples"] != 3 * rate:
    problems.append("gapless %d samples, the input has %d"
                    % (exact["gapless"]["samples"], 3 * rate))
print("%s %s: %d ms (%d frames, %s), encoder %d frames%s" % (
    "FAIL" if problems else "ok  ", name, exact["milliseconds"], exact["frames"],
    exact["frameCountSource"], encoder_frames,
    ", gapless %d samples" % exact["gapless"]["samples"] if "gapless" in exact else ""))
for problem in problems:
    print("     " + problem)
sys.exit(1 if problems else 0)
' "$name" "$rate" "$source" "$frames"; then
        failures=$((failures + 1))
    fi
}

make_wav in44.wav 44100 2
make_wav in22.wav 22050 2
make_wav in8.wav 8000 1
make_wav in48.wav 48000 2

"$lame" -b 128 --cbr "$work/in44.wav" "$work/cbr128.mp3" >"$work/cbr128.log" 2>&1
check cbr128.mp3 44100 Info "$work/cbr128.log"
"$lame" -V2 "$work/in44.wav" "$work/vbr-v2.mp3" >"$work/vbr-v2.log" 2>&1
check vbr-v2.mp3 44100 Xing "$work/vbr-v2.log"
"$lame" -b 64 "$work/in22.wav" "$work/mpeg2-22050.mp3" >"$work/mpeg2-22050.log" 2>&1
check mpeg2-22050.mp3 22050 Info "$work/mpeg2-22050.log"
# At 8 kHz and 16 kbit/s lame may leave out its tag frame: the count may come from either.
"$lame" -b 16 "$work/in8.wav" "$work/mpeg25-8000.mp3" >"$work/mpeg25-8000.log" 2>&1
check mpeg25-8000.mp3 8000 any "$work/mpeg25-8000.log"
"$twolame" -b 192 "$work/in48.wav" "$work/layer2-48000.mp2" >"$work/layer2-48000.log" 2>&1
check layer2-48000.mp2 48000 "every frame" "$work/layer2-48000.log"

if ((failures > 0)); then
    echo "$failures encoded file(s) failed"
    exit 1
fi
