#!/usr/bin/env python3
"""Writes the seed files of the exact analysis's fuzz target into the folder given.

Each seed is a small whole file that reaches one branch of the analysis: tag frames the file
agrees or disagrees with, CRC-protected and single-channel tag frames, changes of stream, tags
before, inside and after the audio, free format, and bytes that only look like audio. Frames are
kept short (8 to 64 kbit/s) so that the fuzzer's inputs stay small; a few seeds are larger than
the analysis's 64 KiB read window, with a frame header, a tag header or a LAME tag across its end,
or tags at the end larger than the first read of the end, so that the window's moves and the
growing read of the end are fuzzed too. The containers (MP4, MOV, M4A, ADTS, FLAC, Ogg, RIFF,
transport stream) come from ffmpeg, given as the second argument, encoding a short tone; a few
box layouts ffmpeg never writes are made byte by byte.
"""
import subprocess
import sys
import tempfile
from pathlib import Path

MONO22_8K = "FF F3 10 C4"  # MPEG-2 Layer III, 22050 Hz, 8 kbit/s, single channel: 26 bytes
MONO22_64K = "FF F3 80 C4"  # the same at 64 kbit/s: 208 bytes, room for a tag frame
CRC22_64K = "FF F2 80 C4"  # the same with a CRC
MONO32 = "FF FB 58 C4"  # MPEG-1 Layer III, 32000 Hz, 64 kbit/s, single channel: 288 bytes
LAYER1 = "FF FF 10 04"  # MPEG-1 Layer I, 44100 Hz, 32 kbit/s: 32 bytes
LAYER2 = "FF F5 10 04"  # MPEG-2 Layer II, 22050 Hz, 8 kbit/s: 52 bytes
FREE = "FF F3 00 C4"  # MPEG-2 Layer III free format, single channel
WINDOW = 64 * 1024  # the exact analysis's read window


def frame(header, length, inside=b"", at=0):
    body = bytearray(bytes.fromhex(header) + bytes(length - 4))
    if at + len(inside) > length:
        raise ValueError("bytes placed past the end of the frame")
    body[at:at + len(inside)] = inside
    return bytes(body)


def be32(value):
    return value.to_bytes(4, "big")


def xing(ident, frames, size, lame=True):
    tag = ident + be32(0x0F) + be32(frames) + be32(size) + bytes(100) + be32(0)
    if lame:
        tag += b"LAME3.100" + bytes(12) + bytes.fromhex("24 03 E8")
    return tag


def id3v2(body, flags=0, size=None):
    size = len(body) if size is None else size
    syncsafe = bytes([(size >> 21) & 127, (size >> 14) & 127, (size >> 7) & 127, size & 127])
    tag = b"ID3\x04\x00" + bytes([flags]) + syncsafe + body
    if flags & 0x10:
        tag += b"3DI\x04\x00" + bytes([flags]) + syncsafe
    return tag


def info_file(count, frames, header=MONO22_64K, at=13, ident=b"Info"):
    audio = frame(MONO22_8K, 26) * frames
    size = 208 + len(audio)
    return frame(header, 208, xing(ident, count, size), at) + audio


def seeds():
    audio = frame(MONO22_8K, 26) * 20
    ape_items = b"APETAGEX" + (2000).to_bytes(4, "little")
    v1 = b"TAG" + bytes(125)
    lyrics2 = b"LYRICSBEGIN" + b"IND00003110" + b"LYR00005hello"
    yield "info-trusted", info_file(20, 20)
    yield "info-crc-lame-place", info_file(20, 20, CRC22_64K, 13)
    yield "info-crc-after-crc", info_file(20, 20, CRC22_64K, 15)
    yield "info-partial", info_file(60, 20)
    yield "info-count-one", info_file(1, 20)
    yield "info-count-ffffffff", info_file(0xFFFFFFFF, 1)
    yield "joined", info_file(20, 20) + info_file(20, 20)
    yield "xing-mpeg1-mono", frame(MONO32, 288, xing(b"Xing", 10, 3168), 21) + frame(
        MONO32, 288) * 10
    vbri = b"VBRI" + bytes.fromhex("0001 04B0 004B") + be32(3168) + be32(10)
    yield "vbri", frame(MONO32, 288, vbri, 36) + frame(MONO32, 288) * 10
    yield "stream-change", audio + frame(MONO32, 288) * 10 + frame(LAYER2, 52) * 5
    yield "layer1-layer2", frame(LAYER1, 32) * 10 + frame(LAYER2, 52) * 10
    in_tag = b"TIT2" + be32(3 * 32 + 3) + b"\x00\x00\x01" + frame(LAYER1, 32) * 3
    yield "tag-after-junk", b"HTTP/1.1 200 OK\r\n\r\n" + id3v2(in_tag) + audio
    yield "tag-with-footer", id3v2(frame(MONO22_8K, 26) * 2, 0x10) + audio
    yield "tag-past-the-end", b"ID3\x03\x00\x00\x7f\x7f\x7f\x7f" + audio
    yield "lyrics3v1", audio + b"LYRICSBEGIN" + b"words" * 20 + b"LYRICSEND" + v1
    yield "lyrics3v2", audio + lyrics2 + b"%06dLYRICS200" % len(lyrics2) + v1
    yield "ape-and-id3v1", audio + ape_items + bytes.fromhex(
        "48 00 00 00 01 00 00 00 00 00 00 A0") + bytes(48) + ape_items + bytes.fromhex(
        "48 00 00 00 01 00 00 00 00 00 00 80") + bytes(8) + v1
    yield "appended-id3v2", audio + id3v2(b"", 0x10) * 8
    yield "free-format", (frame(FREE, 60) + frame("FF F3 02 C4", 61)) * 8
    yield "free-format-too-short", b"\xff\xfb\x00" * 700
    yield "zeros-after", audio + bytes(2000)
    yield "junk-between", audio + bytes(37) + audio + frame(MONO22_8K, 26)[:10]
    yield from window_seeds(audio, ape_items, v1)


def window_seeds(audio, ape_items, v1):
    frames = frame(MONO22_64K, 208) * 400
    # the header of frame 315 starts two bytes before the window's end
    yield "frame-across-the-window", bytes((WINDOW - 2) % 208) + frames
    # the second tag's header starts six bytes before the window's end
    yield "tag-across-the-window", id3v2(bytes(WINDOW - 16)) + id3v2(
        frame(MONO22_8K, 26) * 2) + audio
    # the LAME tag's delay and padding start one byte before the window's end
    lame_tag = 13 + 120 + 21
    yield "lame-across-the-window", id3v2(bytes(WINDOW - 1 - lame_tag - 10)) + info_file(20, 20)
    # an APE tag of 10000 bytes of items, larger than the first read of the end (4096 bytes)
    ape_size = (10000 + 32).to_bytes(4, "little") + (1).to_bytes(4, "little")
    ape_header = ape_items + ape_size + bytes.fromhex("00 00 00 A0") + bytes(8)
    ape_footer = ape_items + ape_size + bytes.fromhex("00 00 00 80") + bytes(8)
    yield "end-tags-past-the-first-read", audio + ape_header + bytes(10000) + ape_footer + v1
    yield "zeros-past-the-window", frames + bytes(2 * WINDOW)


# Name, codec and its options, muxer: a fifth of a second of a tone at 22050 Hz, single channel.
ENCODES = [
    ("mp4-mp3", ["-c:a", "libmp3lame", "-b:a", "32k"], "mp4"),
    ("mp4-mp3-movie-first", ["-c:a", "libmp3lame", "-b:a", "32k", "-movflags", "+faststart"],
     "mp4"),
    ("mp4-mp2", ["-c:a", "mp2", "-b:a", "32k"], "mp4"),
    ("mov-mp3", ["-c:a", "libmp3lame", "-b:a", "32k"], "mov"),
    ("m4a-aac", ["-c:a", "aac", "-b:a", "32k"], "ipod"),
    ("adts-aac", ["-c:a", "aac", "-b:a", "32k"], "adts"),
    ("flac", ["-c:a", "flac"], "flac"),
    ("ogg-vorbis", ["-c:a", "libvorbis", "-q:a", "0"], "ogg"),
    ("ogg-opus", ["-c:a", "libopus", "-b:a", "16k"], "ogg"),
    ("wave-mp3", ["-c:a", "libmp3lame", "-b:a", "32k"], "wav"),
    ("wave-pcm", ["-c:a", "pcm_u8"], "wav"),
    ("transport-stream-mp2", ["-c:a", "mp2", "-b:a", "32k"], "mpegts"),
]


def encoded(ffmpeg):
    with tempfile.TemporaryDirectory() as scratch:
        for name, codec, muxer in ENCODES:
            out = Path(scratch) / name
            subprocess.run([ffmpeg, "-v", "error", "-nostdin", "-f", "lavfi", "-i",
                            "sine=frequency=440:duration=0.2:sample_rate=22050", "-ac", "1",
                            *codec, "-map_metadata", "-1", "-bitexact", "-f", muxer, str(out)],
                           check=True)
            yield name, out.read_bytes()


def box(kind, body):
    return be32(8 + len(body)) + kind + body


def made_containers():
    audio = frame(MONO32, 288) * 10
    esds = bytes.fromhex("00 00 00 00 03 19 00 01 00 04 11 6B") + bytes(16)
    movie = box(b"moov", box(b"trak", box(b"esds", esds)))
    ftyp = box(b"ftyp", b"isom0000isom")
    # a 64-bit size after the type; a last box whose size 0 runs to the end
    large = be32(1) + b"mdat" + (16 + len(audio)).to_bytes(8, "big") + audio
    yield "mp4-large-box", ftyp + large + movie
    yield "mp4-box-to-the-end", ftyp + movie + be32(0) + b"mdat" + audio
    # the descriptor's flags ask for a stream it depends on, a URL and an OCR stream
    flagged = bytes.fromhex("00 00 00 00 03 80 80 80 20 00 01 E0 00 01 03 55 52 4C 00 02 04 11 6B")
    yield "mp4-esds-flags", ftyp + box(b"mdat", audio) + box(b"moov", box(b"esds", flagged))
    rmp3 = b"RMP3" + b"data" + (len(audio)).to_bytes(4, "little") + audio
    yield "riff-rmp3", b"RIFF" + (len(rmp3)).to_bytes(4, "little") + rmp3


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    every = [*seeds(), *made_containers()]
    if len(sys.argv) > 2:
        every += list(encoded(sys.argv[2]))
    for name, data in every:
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
