#!/usr/bin/env bash
# Encodes short generated WAV files with Debian's lame and twolame into a temporary folder, makes
# joined, cut and partial files of some, and checks the exact analysis of
# quaverly-report --exact --json on each:
#   - the exact play length against the length the encoder reports (the frame count it prints
#     when it finishes, times the samples per frame): within one frame. This is the comparison
#     for the plain length, because an encoder adds its delay and padding to the input, so a
#     stream is always longer than its input, by more than a frame at low rates;
#   - the samples against the decoder's own count (ffmpeg decodes every file): where the exact
#     analysis gives a gapless length, it equals what ffmpeg puts out and the known number of
#     input samples; elsewhere the decoder drops the encoder's delay at the start and flushes at
#     the end, so the two lie within two frames;
#   - for joined files, the input's length: the stream holds all of it, plus the delay and
#     padding of each part (under 2304 samples);
#   - where the count comes from (the Info/Xing frame that lame writes, or every frame), and
#     that a cut or joined file gets no gapless length.
# No audio is kept: the folder is removed on exit.
#
# Usage: make_encoded.sh PATH-TO-quaverly-report
# Fails with one line naming the package when a tool is missing (scripts/test.sh installs them).
set -euo pipefail

report="${1:?usage: make_encoded.sh PATH-TO-quaverly-report}"
source "$(dirname "$0")/../../scripts/require-tool.sh"
lame=$(require_tool lame lame LAME)
twolame=$(require_tool twolame twolame TwoLAME)
ffmpeg=$(require_tool ffmpeg ffmpeg FFmpeg)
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

# The samples per channel that ffmpeg decodes from a file, delay and padding removed where a
# LAME tag gives them.
decoded_samples() { # FILE
    "$ffmpeg" -v error -i "$1" -f s16le -ac 1 - | wc -c | awk '{ print $1 / 2 }'
}

failures=0
# ENCODER-LOG is "-" for a file no encoder wrote; INPUT-SAMPLES is "-" where the input's length
# is not known; GAPLESS is "yes", "no" or "any".
check() { # NAME INPUT-RATE SOURCE-EXPECTED ENCODER-LOG INPUT-SAMPLES GAPLESS
    local name="$1" rate="$2" source="$3" log="$4" input="$5" gapless="$6" frames="-" decoded
    if [[ "$log" != "-" ]]; then
        frames="$(encoder_frames "$log")"
        if [[ -z "$frames" ]]; then
            echo "FAIL $name: no frame count in the encoder's output"
            failures=$((failures + 1))
            return
        fi
    fi
    decoded="$(decoded_samples "$work/$name")"
    if ! "$report" --json --exact "$work/$name" | "$python3" -c '
import json, sys
name, rate, source, encoder_frames, input_samples, decoded, gapless = sys.argv[1:8]
rate, decoded = int(rate), int(decoded)
exact = json.loads(sys.stdin.readline())["exact"]
problems = []
if exact["outcome"] != "measured":
    print("FAIL %s: %s" % (name, exact["outcome"]))
    sys.exit(1)
per_frame = exact["samplesPerFrame"]
frame_ms = per_frame * 1000 / rate
if exact["sampleRate"] != rate:
    problems.append("sample rate %d, not %d" % (exact["sampleRate"], rate))
if encoder_frames != "-":
    encoder_ms = int(encoder_frames) * per_frame * 1000 / rate
    if abs(exact["milliseconds"] - encoder_ms) > frame_ms:
        problems.append("length %d ms, the encoder says %.1f ms (%s frames)"
                        % (exact["milliseconds"], encoder_ms, encoder_frames))
if source != "any" and exact["frameCountSource"] != source:
    problems.append("frames counted from %s, not %s" % (exact["frameCountSource"], source))
if gapless != "any" and ("gapless" in exact) != (gapless == "yes"):
    problems.append("a gapless length where none is defined" if "gapless" in exact
                    else "no gapless length")
if "gapless" in exact:
    if exact["gapless"]["samples"] != 3 * rate:
        problems.append("gapless %d samples, the input has %d"
                        % (exact["gapless"]["samples"], 3 * rate))
    if exact["gapless"]["samples"] != decoded:
        problems.append("gapless %d samples, ffmpeg decodes %d" % (exact["gapless"]["samples"], decoded))
elif abs(exact["samples"] - decoded) > 2 * per_frame:
    problems.append("%d samples, ffmpeg decodes %d" % (exact["samples"], decoded))
if input_samples != "-":
    parts = int(input_samples) // (3 * rate)
    # lame adds at most 576 samples of delay and under two frames of 1152 of padding a part
    if not int(input_samples) <= exact["samples"] <= int(input_samples) + parts * 2 * 1152:
        problems.append("%d samples for an input of %s" % (exact["samples"], input_samples))
print("%s %s: %d ms (%d frames, %s), encoder %s frames, ffmpeg %d samples%s" % (
    "FAIL" if problems else "ok  ", name, exact["milliseconds"], exact["frames"],
    exact["frameCountSource"], encoder_frames, decoded,
    ", gapless %d samples" % exact["gapless"]["samples"] if "gapless" in exact else ""))
for problem in problems:
    print("     " + problem)
sys.exit(1 if problems else 0)
' "$name" "$rate" "$source" "$frames" "$input" "$decoded" "$gapless"; then
        failures=$((failures + 1))
    fi
}

# The first PERCENT of a file's bytes, as a download cut off or a file cut would leave it.
cut_file() { # SOURCE TARGET PERCENT
    head -c "$(($(stat -c %s "$work/$1") * $3 / 100))" "$work/$1" >"$work/$2"
}

make_wav in44.wav 44100 2
make_wav in44m.wav 44100 1
make_wav in22.wav 22050 2
make_wav in22m.wav 22050 1
make_wav in8.wav 8000 1
make_wav in48.wav 48000 2

encode() { # NAME ENCODER ARGUMENTS... (the input and output are the last two)
    local name="$1"
    shift
    "$@" >"$work/${name%.*}.log" 2>&1
}

encode cbr128.mp3 "$lame" -b 128 --cbr "$work/in44.wav" "$work/cbr128.mp3"
check cbr128.mp3 44100 Info "$work/cbr128.log" - yes
encode vbr-v2.mp3 "$lame" -V2 "$work/in44.wav" "$work/vbr-v2.mp3"
check vbr-v2.mp3 44100 Xing "$work/vbr-v2.log" - yes
encode mpeg2-22050.mp3 "$lame" -b 64 "$work/in22.wav" "$work/mpeg2-22050.mp3"
check mpeg2-22050.mp3 22050 Info "$work/mpeg2-22050.log" - yes
# At 8 kHz and 16 kbit/s lame may leave out its tag frame: the count may come from either.
encode mpeg25-8000.mp3 "$lame" -b 16 "$work/in8.wav" "$work/mpeg25-8000.mp3"
check mpeg25-8000.mp3 8000 any "$work/mpeg25-8000.log" - any
encode layer2-48000.mp2 "$twolame" -b 192 "$work/in48.wav" "$work/layer2-48000.mp2"
check layer2-48000.mp2 48000 "every frame" "$work/layer2-48000.log" - no

# CRC-protected frames: the tag frame is found where lame puts it, as in the twins above.
encode crc-cbr128.mp3 "$lame" -p -b 128 --cbr "$work/in44.wav" "$work/crc-cbr128.mp3"
check crc-cbr128.mp3 44100 Info "$work/crc-cbr128.log" - yes
encode crc-vbr-mono.mp3 "$lame" -p -V2 -m m "$work/in44m.wav" "$work/crc-vbr-mono.mp3"
check crc-vbr-mono.mp3 44100 Xing "$work/crc-vbr-mono.log" - yes
encode crc-mpeg2-mono.mp3 "$lame" -p -b 64 -m m "$work/in22m.wav" "$work/crc-mpeg2-mono.mp3"
check crc-mpeg2-mono.mp3 22050 Info "$work/crc-mpeg2-mono.log" - yes
encode crc-mpeg2.mp3 "$lame" -p -b 64 "$work/in22.wav" "$work/crc-mpeg2.mp3"
check crc-mpeg2.mp3 22050 Info "$work/crc-mpeg2.log" - yes

# Single channel: the Xing frame follows 17 bytes of side information in MPEG-1, 9 in MPEG-2.
encode vbr-mono.mp3 "$lame" -V2 -m m "$work/in44m.wav" "$work/vbr-mono.mp3"
check vbr-mono.mp3 44100 Xing "$work/vbr-mono.log" - yes
encode vbr-mpeg2-mono.mp3 "$lame" -V2 -m m "$work/in22m.wav" "$work/vbr-mpeg2-mono.mp3"
check vbr-mpeg2-mono.mp3 22050 Xing "$work/vbr-mpeg2-mono.log" - yes

# Joined, cut and partial files keep the first tag frame, which no longer tells their length.
cat "$work/cbr128.mp3" "$work/cbr128.mp3" >"$work/joined-cbr.mp3"
check joined-cbr.mp3 44100 "every frame" - $((2 * 3 * 44100)) no
cat "$work/vbr-mpeg2-mono.mp3" "$work/vbr-mpeg2-mono.mp3" >"$work/joined-vbr-mpeg2-mono.mp3"
check joined-vbr-mpeg2-mono.mp3 22050 "every frame" - $((2 * 3 * 22050)) no
cut_file vbr-v2.mp3 cut-vbr.mp3 50
check cut-vbr.mp3 44100 "every frame" - - no
cut_file cbr128.mp3 partial-cbr.mp3 40
check partial-cbr.mp3 44100 "every frame" - - no
cut_file crc-mpeg2-mono.mp3 partial-crc-mpeg2-mono.mp3 40
check partial-crc-mpeg2-mono.mp3 22050 "every frame" - - no

if ((failures > 0)); then
    echo "$failures encoded file(s) failed"
    exit 1
fi
