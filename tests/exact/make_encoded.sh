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
#     that a cut or joined file gets no gapless length;
#   - the problems the analysis reports: none for what the encoders wrote, with or without tags
#     of every kind at either end, and the right codes for files damaged on purpose, for other
#     formats named .mp3 and for MPEG audio inside containers; ffmpeg confirms the CRC faults.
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
# mp3gain answers neither --version nor --help with its name, only -v.
mp3gain=$(command -v mp3gain || true)
if [[ -z "$mp3gain" || "$("$mp3gain" -v 2>&1)" != *"mp3gain version"* ]]; then
    echo "mp3gain is not installed: install the Debian package mp3gain" >&2
    exit 1
fi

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
# is not known; GAPLESS is "yes", "no" or "any"; PROBLEMS the codes of the problems expected, in
# the order they come, joined by commas ("-" or left out for none).
check() { # NAME INPUT-RATE SOURCE-EXPECTED ENCODER-LOG INPUT-SAMPLES GAPLESS [PROBLEMS]
    local name="$1" rate="$2" source="$3" log="$4" input="$5" gapless="$6" codes="${7:--}"
    local frames="-" decoded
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
import json, subprocess, sys
name, rate, source, encoder_frames, input_samples, decoded, gapless, codes, report, work = \
    sys.argv[1:11]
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
found_codes = [problem["code"] for problem in exact["problems"]]
if found_codes != ([] if codes == "-" else codes.split(",")):
    problems.append("problems %s, not %s" % (",".join(found_codes) or "none", codes))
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
# The check reads the file whole and decodes the code words of every granule: it finds the same.
run = subprocess.run([report, "--check", "--thorough", work + "/" + name], capture_output=True,
                     text=True)
checked = run.stdout.splitlines()
checked_codes = checked[0].rsplit(": ", 1)[1].split(", ") if len(checked) == 2 else []
if checked_codes != found_codes or run.returncode != (4 if found_codes else 0):
    problems.append("--check --thorough gives %s (status %d)" % (run.stdout.strip(), run.returncode))
print("%s %s: %d ms (%d frames, %s), encoder %s frames, ffmpeg %d samples%s" % (
    "FAIL" if problems else "ok  ", name, exact["milliseconds"], exact["frames"],
    exact["frameCountSource"], encoder_frames, decoded,
    ", gapless %d samples" % exact["gapless"]["samples"] if "gapless" in exact else ""))
for problem in problems:
    print("     " + problem)
sys.exit(1 if problems else 0)
'  "$name" "$rate" "$source" "$frames" "$input" "$decoded" "$gapless" "$codes" "$report" "$work"
    then
        failures=$((failures + 1))
    fi
}

# Only the problems, as a check finds them (the whole file read, every granule's code words
# decoded): for files whose length is not the point. With a TWIN, the frames must be the twin's
# too (the same audio with other bytes around it).
check_problems() { # NAME PROBLEMS [TWIN]
    local name="$1" codes="$2" twin="${3:-}"
    if ! "$python3" - "$report" "$work" "$name" "$codes" "$twin" <<'PYTHON'
import json, subprocess, sys
report, work, name, codes, twin = sys.argv[1:6]
def exact(file):
    run = subprocess.run([report, "--json", "--thorough", work + "/" + file], capture_output=True,
                         text=True)
    return json.loads(run.stdout.splitlines()[0])["exact"]
result = exact(name)
found = [problem["code"] for problem in result["problems"]]
faults = []
if found != ([] if codes == "-" else codes.split(",")):
    faults.append("problems %s, not %s" % (",".join(found) or "none", codes))
if twin and result.get("frames") != exact(twin).get("frames"):
    faults.append("%s frames, %s has %s" % (result.get("frames"), twin, exact(twin).get("frames")))
print("%s %s: %s" % ("FAIL" if faults else "ok  ", name,
                     "; ".join(p["code"] + ": " + p["text"] for p in result["problems"]) or "clean"))
for fault in faults:
    print("     " + fault)
sys.exit(1 if faults else 0)
PYTHON
    then
        failures=$((failures + 1))
    fi
}

# ffmpeg's decoder, asked to check CRCs, finds the fault too.
check_decoder_sees_crc_fault() { # NAME
    if ! "$ffmpeg" -v error -err_detect crccheck -i "$work/$1" -f null - 2>&1 | grep -q "CRC mismatch"; then
        echo "FAIL $1: ffmpeg finds no CRC mismatch"
        failures=$((failures + 1))
    fi
}

# Bytes edited by a few lines of Python: $data is the file's bytes, and what it holds after the
# lines is written to TARGET. frame_offsets(data, n) gives the offsets of the first n frames of a
# constant-rate MPEG-1 stream.
edit() { # SOURCE TARGET PYTHON-LINES
    "$python3" - "$work/$1" "$work/$2" "$3" <<'PYTHON'
import sys
source, target, lines = sys.argv[1:4]
BITRATES = {2: [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384],
            1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]}
RATES = [44100, 48000, 32000]
def frame_offsets(data, n):
    offsets, at = [], data.index(b"\xff")
    while len(offsets) < n:
        layer, byte2 = (data[at + 1] >> 1) & 3, data[at + 2]
        length = 144 * BITRATES[layer][byte2 >> 4] * 1000 // RATES[(byte2 >> 2) & 3]
        offsets.append(at)
        at += length + ((byte2 >> 1) & 1)
    return offsets
def set_bits(data, at, bit, width, value):
    # `width` bits from bit `bit` of the byte at `at` on, the most significant first
    for i in range(width):
        byte, shift = at + (bit + i) // 8, 7 - (bit + i) % 8
        data[byte] = data[byte] & ~(1 << shift) | ((value >> (width - 1 - i)) & 1) << shift
def crc16_arc(data):
    # reflected 0x8005, from 0, no final inversion: the LAME tag's own CRC
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = crc >> 1 ^ 0xA001 if crc & 1 else crc >> 1
    return crc
def syncsafe(n):
    return bytes([(n >> 21) & 127, (n >> 14) & 127, (n >> 7) & 127, n & 127])
def id3v2(body, major=3, flags=0):
    return b"ID3" + bytes([major, 0, flags]) + syncsafe(len(body)) + body
data = bytearray(open(source, "rb").read())
exec(lines)
open(target, "wb").write(data)
PYTHON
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

# Joined, cut and partial files keep the first tag frame, which no longer tells their length;
# a joined file's second Info or Xing frame starts a second stream.
cat "$work/cbr128.mp3" "$work/cbr128.mp3" >"$work/joined-cbr.mp3"
check joined-cbr.mp3 44100 "every frame" - $((2 * 3 * 44100)) no \
    count-mismatch,audio-changed,several-streams
cat "$work/vbr-mpeg2-mono.mp3" "$work/vbr-mpeg2-mono.mp3" >"$work/joined-vbr-mpeg2-mono.mp3"
check joined-vbr-mpeg2-mono.mp3 22050 "every frame" - $((2 * 3 * 22050)) no \
    count-mismatch,audio-changed,several-streams
cut_file vbr-v2.mp3 cut-vbr.mp3 50
check cut-vbr.mp3 44100 "every frame" - - no truncated,count-mismatch,audio-changed
cut_file cbr128.mp3 partial-cbr.mp3 40
check partial-cbr.mp3 44100 "every frame" - - no truncated,count-mismatch,audio-changed
cut_file crc-mpeg2-mono.mp3 partial-crc-mpeg2-mono.mp3 40
check partial-crc-mpeg2-mono.mp3 22050 "every frame" - - no \
    truncated,count-mismatch,audio-changed

# More of what encoders write, all clean: lame's average bit rate, free format and a file of a
# few frames; twolame's CRC-protected Layer II over every allocation table (48 kHz and the
# lower rates, 44.1 kHz at 64 and 256 kbit/s, 32 kHz), joint stereo, dual channel and mono;
# ffmpeg's two Layer II encoders.
make_wav in32.wav 32000 2
make_wav in48m.wav 48000 1
encode abr128.mp3 "$lame" --abr 128 "$work/in44.wav" "$work/abr128.mp3"
check abr128.mp3 44100 Xing "$work/abr128.log" - yes
encode free320.mp3 "$lame" --freeformat -b 320 "$work/in44.wav" "$work/free320.mp3"
check_problems free320.mp3 - # ffmpeg decodes no free format
"$python3" -c 'import sys, wave
with wave.open(sys.argv[1], "rb") as w, wave.open(sys.argv[2], "wb") as out:
    out.setparams(w.getparams())
    out.writeframes(w.readframes(2000))' "$work/in44.wav" "$work/short.wav"
encode three.mp3 "$lame" -b 128 "$work/short.wav" "$work/three.mp3"
check_problems three.mp3 -
for layer2 in "48 192 s" "22 64 s" "44 64 s" "44 256 s" "32 64 s" "44 128 j" "32 112 j" "44 192 d" "48m 64 m"; do
    read -r input rate mode <<<"$layer2"
    name="crc-layer2-$input-$rate-$mode.mp2"
    encode "$name" "$twolame" -p -m "$mode" -b "$rate" "$work/in$input.wav" "$work/$name"
    check_problems "$name" -
done
encode ffmpeg-mp2.mp2 "$ffmpeg" -v error -i "$work/in44.wav" -c:a mp2 -b:a 192k "$work/ffmpeg-mp2.mp2"
check ffmpeg-mp2.mp2 44100 "every frame" - - no
encode ffmpeg-mp2-22050.mp2 "$ffmpeg" -v error -i "$work/in22.wav" -c:a mp2 -b:a 64k \
    "$work/ffmpeg-mp2-22050.mp2"
check ffmpeg-mp2-22050.mp2 22050 "every frame" - - no
encode ffmpeg-mp2fixed.mp2 "$ffmpeg" -v error -i "$work/in44.wav" -c:a mp2fixed -b:a 192k \
    "$work/ffmpeg-mp2fixed.mp2"
check ffmpeg-mp2fixed.mp2 44100 "every frame" - - no

# Every kind of tag at either end is no problem, nor an appended ID3v2 tag that holds a clip of
# frames (a preview), and the frames stay the twin's.
for twin in cbr128.mp3 vbr-v2.mp3 crc-layer2-48-192-s.mp2 ffmpeg-mp2.mp2; do
    edit "$twin" "tagged-$twin" '
title = b"TIT2" + syncsafe(306) + bytes(2) + b"\0title" + bytes(300)
data[:0] = id3v2(title, 4, 0x10) + b"3DI\x04\0\x10" + syncsafe(len(title)) + id3v2(bytes(64))
ape = lambda flags: b"APETAGEX" + (2000).to_bytes(4, "little") + (32).to_bytes(4, "little") + bytes(4) + flags.to_bytes(4, "little") + bytes(8)
data += ape(0xA0000000) + ape(0x80000000)
data += b"LYRICSBEGIN" + b"EXTwords" + b"000019" + b"LYRICS200"
data += b"TAG" + bytes(125)'
    check_problems "tagged-$twin" - "$twin"
    edit "$twin" "clip-$twin" 'data += id3v2(b"GEOB" + (3000).to_bytes(4, "big") + b"\0\0" + data[:3000])'
    check_problems "clip-$twin" - "$twin"
done

# Damaged on purpose, each with the codes it must report.
cat "$work/cbr128.mp3" "$work/mpeg2-22050.mp3" >"$work/joined-rates.mp3"
check_problems joined-rates.mp3 count-mismatch,audio-changed,several-streams
edit crc-layer2-48-192-s.mp2 junk-in-layer2.mp2 'data[23140:23140] = b"j" * 1000'
# The junk lands inside a frame, whose samples it then replaces.
check_problems junk-in-layer2.mp2 junk-in-audio,audio-damaged
edit cbr128.mp3 junk-before.mp3 'data[:0] = b"x" * 500'
check_problems junk-before.mp3 junk-before-audio cbr128.mp3
edit layer2-48000.mp2 junk-after.mp2 'data += b"x" * 300'
check_problems junk-after.mp2 junk-after-audio layer2-48000.mp2
edit layer2-48000.mp2 tag-in-audio.mp2 'data[:] = id3v2(bytes(100)) + data + id3v2(bytes(100)) + data'
check_problems tag-in-audio.mp2 tag-in-audio
edit vbr-v2.mp3 tag-too-small.mp3 'data[:0] = id3v2(b"TIT2" + (200).to_bytes(4, "big") + bytes(202))[:6] + syncsafe(100) + (b"TIT2" + (200).to_bytes(4, "big") + bytes(202))'
check_problems tag-too-small.mp3 tag-size-wrong vbr-v2.mp3
edit layer2-48000.mp2 tag-too-big.mp3 'data[:0] = id3v2(bytes(100))[:6] + syncsafe(700) + bytes(100)'
check_problems tag-too-big.mp3 tag-size-wrong
"$lame" -V2 -t "$work/in44.wav" "$work/vbr-without-tag.mp3" >/dev/null 2>&1
check_problems vbr-without-tag.mp3 vbr-without-header vbr-v2.mp3
edit layer2-48000.mp2 emphasis.mp2 'for at in frame_offsets(data, 125): data[at + 3] = (data[at + 3] & 0xFC) | 2'
check_problems emphasis.mp2 reserved-field layer2-48000.mp2
edit crc-layer2-48-192-s.mp2 crc-fault-layer2.mp2 'data[frame_offsets(data, 11)[10] + 7] ^= 0x04'
check_problems crc-fault-layer2.mp2 audio-damaged,crc-mismatch crc-layer2-48-192-s.mp2
check_decoder_sees_crc_fault crc-fault-layer2.mp2
edit crc-cbr128.mp3 crc-fault-layer3.mp3 'data[frame_offsets(data, 21)[20] + 10] ^= 0x10'
check_problems crc-fault-layer3.mp3 audio-changed,crc-mismatch crc-cbr128.mp3
check_decoder_sees_crc_fault crc-fault-layer3.mp3
head -c 200 "$work/cbr128.mp3" >"$work/cut-before-second-frame.mp3"
check_problems cut-before-second-frame.mp3 no-audio

# Other formats named .mp3, and MPEG audio inside containers.
for other in "wav pcm_s16le not-mpeg" "flac flac not-mpeg" "ogg flac not-mpeg" "ipod aac not-mpeg" \
    "adts aac not-mpeg" "wav libmp3lame container" "mp4 libmp3lame container" "mpegts mp2 container"; do
    read -r format codec code <<<"$other"
    "$ffmpeg" -v error -i "$work/in44.wav" -c:a "$codec" -f "$format" "$work/$format-$codec.mp3"
    check_problems "$format-$codec.mp3" "$code"
done

# Damage that keeps the frames' sync, each made from a clean encode by changing the bits named:
# the check reads every frame and holds the audio to the LAME tag's music length and Music CRC,
# the Layer III side information and bit reservoir, and (thorough) the code words of each
# granule. The second frame on is audio (the first is the Info or Xing frame).
edit vbr-v2.mp3 flipped-main-data.mp3 'data[frame_offsets(data, 41)[40] + 4 + 32 + 60] ^= 0x01'
check_problems flipped-main-data.mp3 audio-changed vbr-v2.mp3
edit cbr128.mp3 zeroed-block.mp3 'data[20000:24096] = bytes(4096)'
check_problems zeroed-block.mp3 junk-in-audio,count-mismatch,audio-changed,audio-damaged
edit vbr-v2.mp3 swapped-blocks.mp3 '
a, b = bytes(data[8192:10240]), bytes(data[14336:16384])
data[8192:10240], data[14336:16384] = b, a'
check_problems swapped-blocks.mp3 junk-in-audio,count-mismatch,audio-changed,audio-damaged
# Two whole frames of one length swapped: every header stays in its place.
edit cbr128.mp3 swapped-frames.mp3 '
at = frame_offsets(data, 101)
size = lambda i: at[i + 1] - at[i]
other = next(i for i in range(60, 100) if size(i) == size(30))
a, b = bytes(data[at[30]:at[31]]), bytes(data[at[other]:at[other + 1]])
data[at[30]:at[31]], data[at[other]:at[other + 1]] = b, a'
check_problems swapped-frames.mp3 audio-changed,audio-damaged cbr128.mp3
edit cbr128.mp3 cut-start.mp3 'at = frame_offsets(data, 7); del data[at[1]:at[6]]'
check_problems cut-start.mp3 cut-at-start,count-mismatch,audio-changed
# The LAME tag's lowpass byte: its own CRC fails, and the figures it holds are not trusted.
edit cbr128.mp3 info-tag-damaged.mp3 'data[156 + 10] ^= 0xFF'
check_problems info-tag-damaged.mp3 info-tag-damaged
# Without a LAME tag only the frames tell: big_values of 289 in the first granule of frame 20
# (after the main data begin, private bits and scale factor selection, part2_3_length), and 64
# zeroed bytes of a frame's main data, which only the code words show.
"$lame" -b 128 -t "$work/in44.wav" "$work/cbr-without-tag.mp3" >/dev/null 2>&1
check_problems cbr-without-tag.mp3 -
edit cbr-without-tag.mp3 big-values.mp3 'set_bits(data, frame_offsets(data, 21)[20] + 4, 32, 9, 289)'
check_problems big-values.mp3 audio-damaged cbr-without-tag.mp3
edit cbr-without-tag.mp3 zeroed-code-words.mp3 '
at = frame_offsets(data, 21)[20] + 100
data[at:at + 64] = bytes(64)'
check_problems zeroed-code-words.mp3 audio-damaged cbr-without-tag.mp3
if "$report" --check "$work/zeroed-code-words.mp3" >/dev/null; then :; else
    echo "FAIL zeroed-code-words.mp3: found without --thorough, where the side information is whole"
    failures=$((failures + 1))
fi

# ffmpeg's own Info tags (Lavf, Lavc) with their CRCs, and gain changes that left their undo
# value: clean, and the record says by how many steps the gain was changed.
encode lavc-cbr.mp3 "$ffmpeg" -v error -i "$work/in44.wav" -c:a libmp3lame -b:a 128k \
    "$work/lavc-cbr.mp3"
check_problems lavc-cbr.mp3 -
encode lavc-mono-22050.mp3 "$ffmpeg" -v error -i "$work/in22m.wav" -c:a libmp3lame -q:a 4 \
    "$work/lavc-mono-22050.mp3"
check_problems lavc-mono-22050.mp3 -
gain_changed() { # SOURCE TARGET STEPS MP3GAIN-ARGUMENTS...
    local source="$1" target="$2" steps="$3"
    shift 3
    cp "$work/$source" "$work/$target"
    "$mp3gain" -q "$@" "$work/$target" >/dev/null 2>&1
    check_problems "$target" - "$source"
    if ! "$report" --json --thorough "$work/$target" | "$python3" -c '
import json, sys
change = json.loads(sys.stdin.readline())["exact"].get("gainChange")
sys.exit(0 if change == {"left": int(sys.argv[1]), "right": int(sys.argv[1])} else 1)' "$steps"
    then
        echo "FAIL $target: no gain change of $steps steps in its record"
        failures=$((failures + 1))
    fi
}
gain_changed vbr-v2.mp3 gain-ape.mp3 2 -g 2 -c
gain_changed crc-cbr128.mp3 gain-ape-crc.mp3 2 -g 2 -c
gain_changed cbr128.mp3 gain-id3v2.mp3 -1 -s i -g -1 -c

# The figures of the exact analysis that must be a twin's (the same audio with other bytes
# around it), field by field.
check_figures_of_twin() { # NAME TWIN FIELD...
    if ! "$python3" - "$report" "$work" "$@" <<'PYTHON'
import json, subprocess, sys
report, work, name, twin, fields = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
def exact(file):
    run = subprocess.run([report, "--json", work + "/" + file], capture_output=True, text=True)
    return json.loads(run.stdout.splitlines()[0])["exact"]
got, want = exact(name), exact(twin)
faults = ["%s %s, %s has %s" % (field, got.get(field), twin, want.get(field))
          for field in fields if got.get(field) != want.get(field)]
print("%s %s: %s as %s" % ("FAIL" if faults else "ok  ", name, ", ".join(fields), twin))
for fault in faults:
    print("     " + fault)
sys.exit(1 if faults else 0)
PYTHON
    then
        failures=$((failures + 1))
    fi
}

# The second of two joined files is a second stream from its own Info frame on.
if ! "$python3" - "$report" "$work/joined-cbr.mp3" "$(stat -c %s "$work/cbr128.mp3")" <<'PYTHON'
import json, subprocess, sys
report, name, second = sys.argv[1], sys.argv[2], int(sys.argv[3])
run = subprocess.run([report, "--json", name], capture_output=True, text=True)
streams = [p for p in json.loads(run.stdout.splitlines()[0])["exact"]["problems"]
           if p["code"] == "several-streams"]
ok = len(streams) == 1 and streams[0]["offset"] == second and streams[0]["count"] == 2
print("%s joined-cbr.mp3: the second stream at %s, the second file at %d"
      % ("ok  " if ok else "FAIL", streams[0]["offset"] if streams else "none", second))
sys.exit(0 if ok else 1)
PYTHON
then
    failures=$((failures + 1))
fi

# Tags that are no junk: an APEv2 tag at the start, alone or after an ID3v2 tag, and the
# enhanced ID3v1 tag before the ID3v1 tag.
ape_header='ape = lambda flags: b"APETAGEX" + (2000).to_bytes(4, "little") + (32).to_bytes(4, "little") + bytes(4) + flags.to_bytes(4, "little") + bytes(8)'
edit cbr128.mp3 ape-first.mp3 "$ape_header"'
data[:0] = ape(0xA0000000) + ape(0x80000000)'
check_problems ape-first.mp3 - cbr128.mp3
edit vbr-v2.mp3 id3v2-then-ape.mp3 "$ape_header"'
data[:0] = id3v2(bytes(64)) + ape(0xA0000000) + ape(0x80000000)'
check_problems id3v2-then-ape.mp3 - vbr-v2.mp3
check_figures_of_twin id3v2-then-ape.mp3 vbr-v2.mp3 frameCountSource gapless
edit vbr-v2.mp3 enhanced-id3v1.mp3 'data += b"TAG+" + bytes(223) + b"TAG" + bytes(125)'
check_problems enhanced-id3v1.mp3 - vbr-v2.mp3

# An ID3v2 tag declared to end inside the third frame: the Xing frame it covers still gives
# the count and the gapless length.
edit vbr-v2.mp3 tag-over-xing.mp3 'third = frame_offsets(data, 3)[2]
data[:0] = b"ID3\x03\0\0" + syncsafe(100 + third + 20) + bytes(100)'
check_problems tag-over-xing.mp3 tag-size-wrong vbr-v2.mp3
check_figures_of_twin tag-over-xing.mp3 vbr-v2.mp3 frameCountSource gapless milliseconds

# An ID3v2.4 tag whose flag promises a footer that is not there.
edit cbr128.mp3 footer-missing.mp3 'data[:0] = id3v2(bytes(100), 4, 0x10)'
check_problems footer-missing.mp3 tag-size-wrong cbr128.mp3

# The LAME tag's delay and padding (12 bits each, at 0x15 of it) set longer than the audio, its
# tag CRC made anew as a tool that rewrites the tag would; left as it was, the tag is damaged.
edit three.mp3 delay-past-audio.mp3 'assert data[156:160] == b"LAME"
data[177:180] = b"\xff\xff\xff"
crc = crc16_arc(data[:190])
data[190:192] = bytes([crc >> 8, crc & 255])'
check_problems delay-past-audio.mp3 count-mismatch three.mp3
edit three.mp3 delay-past-audio-unsealed.mp3 'data[177:180] = b"\xff\xff\xff"'
check_problems delay-past-audio-unsealed.mp3 info-tag-damaged three.mp3

# The start of the first audio frame, a frame cut short, put between the Info frame and it.
edit cbr128.mp3 cut-frame-after-info.mp3 'first = frame_offsets(data, 2)[1]
data[first:first] = data[first:first + 200]'
check_problems cut-frame-after-info.mp3 junk-in-audio,count-mismatch,audio-changed cbr128.mp3

# RIFF RMP3, and RIFF WAVE written to a pipe, whose data size says nothing (all ones, or 0).
edit cbr128.mp3 rmp3.mp3 'size = len(data).to_bytes(4, "little")
data[:0] = b"RIFF" + (len(data) + 12).to_bytes(4, "little") + b"RMP3data" + size'
check_problems rmp3.mp3 container cbr128.mp3
"$ffmpeg" -v error -i "$work/in44.wav" -c:a libmp3lame -f wav - >"$work/wav-piped.mp3"
check_problems wav-piped.mp3 container
edit wav-piped.mp3 wav-data-size-0.mp3 'at = data.index(b"data")
assert data[at + 4:at + 8] == b"\xff" * 4
data[at + 4:at + 8] = bytes(4)'
check_problems wav-data-size-0.mp3 container wav-piped.mp3

# quaverly-report --fix --no-backup on a copy of NAME, alone in a folder: its exit status, the
# codes it says it leaves (which a --check afterwards finds, no more and no fewer), nothing left
# beside the file, and what the file must then be:
#   twin TWIN       byte for byte the clean TWIN: all the damage was junk around the frames, or
#                   counts made wrong;
#   kept-frames     the input's whole frames, the cut last one left out, decoded to the same PCM,
#                   both decoded without gapless trimming, so that the padding rewritten cannot
#                   hide a sample lost or changed;
#   untouched       the input byte for byte, with its modification time.
check_fix() { # NAME STATUS LEFT WANT [TWIN]
    local name="$1" status="$2" left="$3" want="$4" twin="${5:-}"
    local folder="fix/${name%.*}" copy faults=() line fixed=0 said checked checked_status=0
    mkdir -p "$work/$folder"
    copy="$folder/$name"
    cp "$work/$name" "$work/$copy"
    touch -d "2001-02-03 04:05:06.123456789" "$work/$copy"
    local stamp
    stamp="$(stat -c %y "$work/$copy")"
    line="$("$report" --fix --no-backup "$work/$copy")" || fixed=$?
    line="$(head -n 1 <<<"$line")"
    line="${line#"$work/$copy: "}"
    ((fixed == status)) || faults+=("status $fixed, not $status")
    case "$line" in
    *"; left "*) said="${line##*; left }" ;;
    "cannot be mended: "*) said="${line#cannot be mended: }" ;;
    *) said="-" ;;
    esac
    [[ "$said" == "${left//,/, }" ]] || faults+=("it says it leaves $said, not $left")
    checked="$("$report" --check "$work/$copy" | sed '$d' | sed 's/^.*: //')" ||
        checked_status=$?
    [[ "${checked:--}" == "${left//,/, }" ]] || faults+=("--check afterwards finds ${checked:-none}")
    [[ "$checked_status" == "$([[ "$left" == - ]] && echo 0 || echo 4)" ]] ||
        faults+=("--check afterwards gives status $checked_status")
    [[ "$(ls -A "$work/$folder")" == "$name" ]] ||
        faults+=("other files beside it: $(ls -A "$work/$folder" | tr '\n' ' ')")
    case "$want" in
    twin)
        cmp -s "$work/$copy" "$work/$twin" || faults+=("not byte for byte $twin")
        ;;
    kept-frames)
        local frames pcm_in pcm_out
        # The whole MPEG-1 frames from the first on: what a repair may keep of a cut file.
        frames="$(edit "$name" "$folder.kept" '
at, frames = data.index(b"\xff"), 0
while at + 4 <= len(data):
    byte2 = data[at + 2]
    length = 144 * BITRATES[(data[at + 1] >> 1) & 3][byte2 >> 4] * 1000 // RATES[(byte2 >> 2) & 3]
    if at + length + ((byte2 >> 1) & 1) > len(data):
        break
    at, frames = at + length + ((byte2 >> 1) & 1), frames + 1
del data[at:]
print(frames)')"
        pcm_in="$("$ffmpeg" -v error -flags2 +skip_manual -i "$work/$folder.kept" -f s16le - | md5sum)"
        pcm_out="$("$ffmpeg" -v error -flags2 +skip_manual -i "$work/$copy" -f s16le - | md5sum)"
        local samples
        samples="$("$ffmpeg" -v error -flags2 +skip_manual -i "$work/$copy" -f s16le -ac 1 - |
            wc -c)"
        [[ "$pcm_in" == "$pcm_out" ]] || faults+=("decodes unlike the input's $frames whole frames")
        # The first frame is the Info or Xing frame, which decodes to nothing.
        ((samples == (frames - 1) * 1152 * 2)) ||
            faults+=("$((samples / 2)) samples decoded, not all of $frames frames")
        ;;
    untouched)
        cmp -s "$work/$copy" "$work/$name" || faults+=("written")
        [[ "$(stat -c %y "$work/$copy")" == "$stamp" ]] || faults+=("its modification time changed")
        ;;
    esac
    echo "$( ((${#faults[@]} > 0)) && echo FAIL || echo "ok  ") fix $name: $line"
    if ((${#faults[@]} > 0)); then
        printf '     %s\n' "${faults[@]}"
        failures=$((failures + 1))
    fi
}

# Counts made wrong, the LAME tag's own CRC made anew as a tag editor would: the Info frame's frame
# count, and the Xing frame's byte count (the seek table still holds for the true count).
edit cbr128.mp3 wrong-frames.mp3 'assert data[36:40] == b"Info" and data[156:160] == b"LAME"
data[44:48] = (90).to_bytes(4, "big")
crc = crc16_arc(data[:190])
data[190:192] = bytes([crc >> 8, crc & 255])'
edit vbr-v2.mp3 wrong-bytes.mp3 'assert data[36:40] == b"Xing" and data[156:160] == b"LAME"
data[48:52] = (30000).to_bytes(4, "big")
crc = crc16_arc(data[:190])
data[190:192] = bytes([crc >> 8, crc & 255])'
while read -r name status left want twin; do
    check_fix "$name" "$status" "$left" "$want" "$twin" </dev/null
done <<'CASES'
junk-before.mp3          0 -                          twin        cbr128.mp3
junk-after.mp2           0 -                          twin        layer2-48000.mp2
cut-frame-after-info.mp3 0 -                          twin        cbr128.mp3
wrong-frames.mp3         0 -                          twin        cbr128.mp3
wrong-bytes.mp3          0 -                          twin        vbr-v2.mp3
junk-in-layer2.mp2       4 junk-in-audio,audio-damaged untouched
partial-cbr.mp3          4 audio-changed              kept-frames
cut-vbr.mp3              4 audio-changed              kept-frames
zeroed-block.mp3         4 junk-in-audio,count-mismatch,audio-changed untouched
flipped-main-data.mp3    4 audio-changed              untouched
joined-cbr.mp3           4 count-mismatch,audio-changed,several-streams untouched
cbr128.mp3               0 -                          untouched
CASES

# A dry run writes nothing, not even a backup, though it says what it would mend.
mkdir -p "$work/dry-run"
cp "$work/partial-cbr.mp3" "$work/dry-run/partial-cbr.mp3"
touch -d "2001-02-03 04:05:06.123456789" "$work/dry-run/partial-cbr.mp3"
dry_stamp="$(stat -c %y "$work/dry-run/partial-cbr.mp3")"
dry_status=0
dry_line="$("$report" --fix --dry-run "$work/dry-run/partial-cbr.mp3" | head -n 1)" || dry_status=$?
if [[ "$dry_line" != *": would mend truncated, count-mismatch ("*"; left audio-changed" ]] ||
    ((dry_status != 4)) || ! cmp -s "$work/dry-run/partial-cbr.mp3" "$work/partial-cbr.mp3" ||
    [[ "$(stat -c %y "$work/dry-run/partial-cbr.mp3")" != "$dry_stamp" ]] ||
    [[ "$(ls -A "$work/dry-run")" != partial-cbr.mp3 ]]; then
    echo "FAIL fix --dry-run partial-cbr.mp3 (status $dry_status): $dry_line; beside it: $(ls -A "$work/dry-run")"
    failures=$((failures + 1))
else
    echo "ok   fix --dry-run partial-cbr.mp3: nothing written"
fi

if ((failures > 0)); then
    echo "$failures encoded file(s) failed"
    exit 1
fi
