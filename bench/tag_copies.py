#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes a library of tagged songs from a few encodes: COUNT files "Song N.mp3" in FOLDER, the
encodes taken in turn, each behind its own 512-byte ID3v2.3 tag (title, artist, album, track),
so that no two files are alike and none is read once for several. Every byte is written (no
hole for the storage to give as zeros for free).

Usage: tag_copies.py FOLDER COUNT ENCODE...
Prints a line about the library, then "RESULT files=... bytes=...".
"""

import os
import struct
import sys

TAG_SIZE = 512
HEADER_SIZE = 10


def synchsafe(value):
    """The tag size's four bytes, seven bits each, the high bit clear."""
    return bytes((value >> shift) & 0x7F for shift in (21, 14, 7, 0))


def text_frame(frame_id, text):
    body = b"\x00" + text.encode("latin-1")  # ISO-8859-1, then the text
    return frame_id.encode("ascii") + struct.pack(">I", len(body)) + b"\x00\x00" + body


def tag(song, count):
    frames = b"".join((
        text_frame("TIT2", f"Song {song}"),
        text_frame("TPE1", "Quaverly bench"),
        text_frame("TALB", "Encoded library"),
        text_frame("TRCK", f"{song}/{count}"),
    ))
    body = frames.ljust(TAG_SIZE - HEADER_SIZE, b"\x00")  # the rest is padding
    return b"ID3\x03\x00\x00" + synchsafe(len(body)) + body


def main():
    if len(sys.argv) < 4 or not sys.argv[2].isdigit():
        sys.exit("usage: tag_copies.py FOLDER COUNT ENCODE...")
    folder, count, sources = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    encodes = []
    for source in sources:
        with open(source, "rb") as encode:
            encodes.append(encode.read())
    os.makedirs(folder)
    total = 0
    for song in range(1, count + 1):
        data = tag(song, count) + encodes[(song - 1) % len(encodes)]
        with open(os.path.join(folder, f"Song {song}.mp3"), "wb") as out:
            out.write(data)
        total += len(data)
    print(f"library: {count} songs in {folder} from {len(encodes)} encodes, {total} bytes")
    print(f"RESULT files={count} bytes={total}")


if __name__ == "__main__":
    main()
