#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a copy of an MPEG-1 Layer III encode with junk between two of its frames: SIZE bytes
that hold no frame sync, put at the first frame start past the middle of the file, as a faulty
download or a careless editor would leave them. The junk is neither a frame nor a tag, so a
repair may remove it and nothing else.

Usage: insert_junk.py ENCODE OUTPUT SIZE
"""

import sys

BITRATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]  # kbit/s
RATES = [44100, 48000, 32000]


def frame_length(header):
    """The bytes of the frame whose four header bytes these are: bit rate, sample rate and the
    padding bit in the third byte (BBBB RRP.)."""
    third = header[2]
    return 144000 * BITRATES[third >> 4] // RATES[(third >> 2) & 3] + ((third >> 1) & 1)


def main():
    if len(sys.argv) != 4 or not sys.argv[3].isdigit():
        sys.exit("usage: insert_junk.py ENCODE OUTPUT SIZE")
    with open(sys.argv[1], "rb") as encode:
        data = encode.read()
    at = data.index(b"\xff\xfb")  # lame's MPEG-1 Layer III without CRC
    while at < len(data) // 2:
        if data[at] != 0xFF or data[at + 1] & 0xE0 != 0xE0:
            sys.exit(f"insert_junk.py: no frame at byte {at} of {sys.argv[1]}")
        at += frame_length(data[at:at + 4])
    junk = bytes(b"junk "[i % 5] for i in range(int(sys.argv[3])))
    with open(sys.argv[2], "wb") as out:
        out.write(data[:at] + junk + data[at:])


if __name__ == "__main__":
    main()
