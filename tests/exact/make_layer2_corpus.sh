#!/usr/bin/env bash
# Encodes generated WAV files with Debian's twolame and ffmpeg's two Layer II encoders into
# OUTDIR, for Layer12ChecksTest to read: every MPEG-1 allocation table (chosen by the sampling
# rate and the bit rate per channel) and the table of the lower rates, in every channel mode,
# with and without frame CRCs. Each file is named for what it covers; the test names them too.
#
# Usage: make_layer2_corpus.sh OUTDIR
# Fails with one line naming the package when a tool is missing (scripts/test.sh installs them).
set -euo pipefail

out="${1:?usage: make_layer2_corpus.sh OUTDIR}"
source "$(dirname "$0")/../../scripts/require-tool.sh"
twolame=$(require_tool twolame twolame TwoLAME)
ffmpeg=$(require_tool ffmpeg ffmpeg FFmpeg)
python3=$(require_tool python3 python3 Python)

rm -rf -- "$out"
mkdir -p -- "$out/input"

# Two seconds of tones over noise, louder and softer by turns, so that the encoders allocate
# every kind of quantiser across the subbands, the grouped ones among them; the channels differ.
make_wav() { # NAME RATE CHANNELS
    "$python3" - "$out/input/$1" "$2" "$3" <<'PYTHON'
import math, random, struct, sys, wave
path, rate, channels = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
noise = random.Random(11)
with wave.open(path, "wb") as wav:
    wav.setnchannels(channels)
    wav.setsampwidth(2)
    wav.setframerate(rate)
    samples = bytearray()
    for i in range(2 * rate):
        t = i / rate
        swell = 0.55 + 0.45 * math.sin(2 * math.pi * 1.5 * t)
        for channel in range(channels):
            tones = sum(math.sin(2 * math.pi * f * (1 + channel / 7) * t) / (k + 1)
                        for k, f in enumerate((220, 1330, 4100, 9000)))
            value = swell * (5000 * tones + noise.uniform(-3000, 3000))
            samples += struct.pack("<h", max(-32768, min(32767, int(value))))
    wav.writeframes(bytes(samples))
PYTHON
}

for input in "48 48000 2" "48m 48000 1" "44 44100 2" "44m 44100 1" "32 32000 2" "32m 32000 1" \
    "24 24000 2" "22 22050 2" "22m 22050 1" "16 16000 2" "16m 16000 1"; do
    read -r name rate channels <<<"$input"
    make_wav "in$name.wav" "$rate" "$channels"
done

# twolame: INPUT BITRATE MODE [-p], written as twolame_INPUT_BITRATE_MODE[_crc].mp2.
for encode in "48 192 s" "48 192 s -p" "48 384 j" "48 64 s" "48m 64 m" "48m 48 m -p" \
    "44 64 s" "44 64 s -p" "44 256 s" "44 256 d -p" "44 128 j" "44 160 j -p" "44m 96 m" \
    "32 64 s" "32 64 j -p" "32 112 j" "32 192 d" "32m 48 m" "32m 128 m -p" \
    "24 96 j" "22 64 s" "22 64 s -p" "22 160 j" "22m 32 m -p" "16 32 s" "16m 8 m" "16m 24 m -p"; do
    read -r input rate mode crc <<<"$encode"
    file="$out/twolame_${input}_${rate}_${mode}${crc:+_crc}.mp2"
    "$twolame" ${crc:+-p} -m "$mode" -b "$rate" "$out/input/in$input.wav" "$file" >/dev/null 2>&1 ||
        { echo "twolame ${encode} failed" >&2; exit 1; }
done

# ffmpeg's floating-point and fixed-point encoders: ENCODER INPUT BITRATE.
for encode in "mp2 44 192" "mp2 44m 64" "mp2 48 384" "mp2 32 64" "mp2 22 64" "mp2 16m 32" \
    "mp2fixed 44 192" "mp2fixed 48m 96" "mp2fixed 32 48" "mp2fixed 24 128"; do
    read -r encoder input rate <<<"$encode"
    "$ffmpeg" -v error -y -i "$out/input/in$input.wav" -c:a "$encoder" -b:a "${rate}k" -f mp2 \
        "$out/ffmpeg_${encoder}_${input}_${rate}.mp2"
done
rm -rf -- "$out/input"
