#!/usr/bin/env bash
# Encodes short generated WAV files with Debian's lame and ffmpeg into OUTDIR, for the Layer III
# tests to hold their checks to: constant, variable and average bit rates, CRC-protected frames,
# mono, MPEG-2 at 22.05 kHz and MPEG-2.5 at 8 kHz, and bursts that make the encoder switch to
# short blocks. The signal mixes tones, noise and bursts of loud noise, so
# that the frames use most Huffman tables, escapes and both count1 tables.
#
# Usage: make_layer3_corpus.sh OUTDIR
set -euo pipefail

out="${1:?usage: make_layer3_corpus.sh OUTDIR}"
source "$(dirname "$0")/../../scripts/require-tool.sh"
lame=$(require_tool lame lame LAME)
ffmpeg=$(require_tool ffmpeg ffmpeg FFmpeg)
python3=$(require_tool python3 python3 Python)

rm -rf -- "$out"
mkdir -p -- "$out"
work="$out/wav"
mkdir -p -- "$work"

make_wav() { # NAME RATE CHANNELS CLICKS-PER-SECOND
    "$python3" - "$work/$1" "$2" "$3" "$4" <<'PYTHON'
import math, random, struct, sys, wave
path, rate, channels, clicks = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
noise = random.Random(3)
with wave.open(path, "wb") as out:
    out.setnchannels(channels)
    out.setsampwidth(2)
    out.setframerate(rate)
    samples = bytearray()
    for i in range(2 * rate):
        t = i / rate
        tone = 6000 * math.sin(2 * math.pi * 440 * t) + 3000 * math.sin(2 * math.pi * 3150 * t)
        hiss = noise.uniform(-1500, 1500)
        burst = clicks and i % (rate // clicks) < rate // 200
        click = noise.uniform(-20000, 20000) if burst else 0
        tone *= 0.2 if clicks else 1 # quiet between the bursts, so that each stands out
        left = max(-32768, min(32767, int(tone + hiss + click)))
        right = max(-32768, min(32767, int(0.6 * tone - hiss + click)))
        samples += struct.pack("<h", left) if channels == 1 else struct.pack("<hh", left, right)
    out.writeframes(bytes(samples))
PYTHON
}

make_wav in44.wav 44100 2 0
make_wav in44m.wav 44100 1 0
make_wav clicks44.wav 44100 2 8
make_wav in22.wav 22050 2 0
make_wav clicks22.wav 22050 2 8
make_wav in8.wav 8000 1 0
make_wav clicks8.wav 8000 1 8

lame_encode() { # NAME INPUT ARGUMENTS...
    local name="$1" input="$2"
    shift 2
    "$lame" --silent "$@" "$work/$input" "$out/$name"
}
lame_encode cbr128.mp3 in44.wav -b 128 --cbr
lame_encode cbr320.mp3 in44.wav -b 320 --cbr
lame_encode vbr-v2.mp3 in44.wav -V2
lame_encode abr160.mp3 in44.wav --abr 160
lame_encode crc-cbr128.mp3 in44.wav -p -b 128 --cbr
lame_encode mono-v2.mp3 in44m.wav -V2 -m m
lame_encode clicks-v2.mp3 clicks44.wav -V2
lame_encode clicks-cbr128.mp3 clicks44.wav -b 128 --cbr
lame_encode mpeg2-22050.mp3 in22.wav -b 64
lame_encode mpeg2-clicks.mp3 clicks22.wav -V5
lame_encode mpeg2-clicks-cbr.mp3 clicks22.wav -b 64
lame_encode crc-mpeg2.mp3 in22.wav -p -b 64
lame_encode mpeg25-8000.mp3 in8.wav -b 16
lame_encode mpeg25-clicks.mp3 clicks8.wav -b 16
"$ffmpeg" -v error -i "$work/in44.wav" -c:a libmp3lame -b:a 192k "$out/ffmpeg-cbr192.mp3"
"$ffmpeg" -v error -i "$work/clicks44.wav" -c:a libmp3lame -q:a 2 "$out/ffmpeg-vbr.mp3"
"$ffmpeg" -v error -i "$work/in22.wav" -c:a libmp3lame -b:a 48k "$out/ffmpeg-mpeg2.mp3"
rm -rf -- "$work"
