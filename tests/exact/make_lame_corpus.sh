#!/usr/bin/env bash
# Encodes short generated WAV files with Debian's lame and with ffmpeg's libmp3lame into OUTDIR,
# then changes the gain of some copies with mp3gain, for the LAME tag tests (LameCorpusTest.cpp)
# to check the tag CRC, the music length and the Music CRC against the bytes the encoders wrote.
#   lame-*.mp3    lame 3.100: CBR, VBR, ABR, mono, MPEG-2, CRC-protected frames
#   ffmpeg-*.mp3  ffmpeg's muxer writes the tag ("Lavc..."), behind its ID3v2 tag
#   ape-*.mp3     mp3gain -g 2 -c, the undo in an APEv2 tag at the end
#   id3-*.mp3     mp3gain -s i -g -1 -c, the undo in an ID3v2 tag at the start
# OUTDIR is emptied first.
#
# Usage: make_lame_corpus.sh OUTDIR
# Fails with one line naming the package when a tool is missing.
set -euo pipefail

out="${1:?usage: make_lame_corpus.sh OUTDIR}"
source "$(dirname "$0")/../../scripts/require-tool.sh"
lame=$(require_tool lame lame LAME)
ffmpeg=$(require_tool ffmpeg ffmpeg FFmpeg)
# mp3gain answers neither --version nor --help with its name, only -v (after its path).
mp3gain=$(command -v mp3gain || true)
if [[ -z "$mp3gain" || "$("$mp3gain" -v 2>&1)" != *"mp3gain version"* ]]; then
    echo "mp3gain is not installed: install the Debian package mp3gain" >&2
    exit 1
fi
python3=$(require_tool python3 python3 Python)

rm -rf -- "$out"
mkdir -p -- "$out"
work="$(mktemp -d "${TMPDIR:-/tmp}/quaverly-lame-corpus.XXXXXX")"
trap 'rm -rf -- "$work"' EXIT

# Two seconds of two tones, so that the channels differ.
make_wav() { # NAME RATE CHANNELS
    "$python3" - "$work/$1" "$2" "$3" <<'PYTHON'
import math, struct, sys, wave
path, rate, channels = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with wave.open(path, "wb") as out:
    out.setnchannels(channels)
    out.setsampwidth(2)
    out.setframerate(rate)
    samples = bytearray()
    for i in range(2 * rate):
        for channel in range(channels):
            samples += struct.pack("<h", int(8000 * math.sin(2 * math.pi * (440 + 220 * channel) * i / rate)))
    out.writeframes(bytes(samples))
PYTHON
}

make_wav s44.wav 44100 2
make_wav m44.wav 44100 1
make_wav s22.wav 22050 2
make_wav m22.wav 22050 1

encode_lame() { # NAME INPUT ARGUMENTS...
    local name="$1" input="$2"
    shift 2
    "$lame" --quiet "$@" "$work/$input" "$out/$name"
}
encode_lame lame-cbr128.mp3 s44.wav -b 128 --cbr
encode_lame lame-vbr-v2.mp3 s44.wav -V2
encode_lame lame-abr128.mp3 s44.wav --abr 128
encode_lame lame-mono.mp3 m44.wav -V2 -m m
encode_lame lame-mpeg2.mp3 s22.wav -b 64
encode_lame lame-mpeg2-mono.mp3 m22.wav -V5 -m m
encode_lame lame-crc-cbr128.mp3 s44.wav -p -b 128
encode_lame lame-crc-mono.mp3 m44.wav -p -V2 -m m
encode_lame lame-crc-mpeg2.mp3 s22.wav -p -b 64

encode_ffmpeg() { # NAME INPUT ARGUMENTS...
    local name="$1" input="$2"
    shift 2
    "$ffmpeg" -v error -y -i "$work/$input" -c:a libmp3lame "$@" "$out/$name"
}
encode_ffmpeg ffmpeg-cbr.mp3 s44.wav -b:a 128k
encode_ffmpeg ffmpeg-vbr.mp3 s44.wav -q:a 2
encode_ffmpeg ffmpeg-mono.mp3 m44.wav -b:a 96k -write_xing 1
encode_ffmpeg ffmpeg-mpeg2.mp3 s22.wav -b:a 64k -write_xing 1
encode_ffmpeg ffmpeg-mpeg2-mono.mp3 m22.wav -b:a 32k -write_xing 1

for source in lame-cbr128 lame-vbr-v2 lame-abr128 lame-mono lame-mpeg2 lame-mpeg2-mono lame-crc-cbr128 \
    lame-crc-mono lame-crc-mpeg2 ffmpeg-mono; do
    cp -- "$out/$source.mp3" "$out/ape-$source.mp3"
    "$mp3gain" -q -g 2 -c "$out/ape-$source.mp3" >/dev/null
    cp -- "$out/$source.mp3" "$out/id3-$source.mp3"
    "$mp3gain" -q -s i -g -1 -c "$out/id3-$source.mp3" >/dev/null
done
echo "LAME tag corpus in $out: $(ls "$out" | wc -l) files"
