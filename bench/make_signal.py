#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes four minutes of a generated stereo signal as a 16-bit WAV file at 44.1 kHz, for an
encoder to make a real song of (the checks of the
Layer III code words have nothing to do on silence or on frames of zeros).

The signal is a chain of five-second passages, each drawn from a small set of distinct ones: a
chord of tones in a beat, over noise of its own loudness and colour. The set and the order come
from SEED, so that each seed gives other audio. Only the standard library: numpy is not
everywhere.

Usage: make_signal.py SEED OUTPUT.wav
"""

import array
import math
import random
import sys
import wave

RATE = 44100
SECONDS = 240
PASSAGE_SECONDS = 5
DISTINCT_PASSAGES = 10


def passage(rng):
    """One passage, its samples interleaved left, right."""
    tones = [(rng.uniform(80.0, 5000.0), rng.uniform(0.05, 0.25), rng.random())
             for _ in range(rng.randint(1, 4))]
    beat = rng.uniform(1.5, 4.0)  # beats a second
    noise = rng.choice([0.0, 0.02, 0.08, 0.25])
    smooth = rng.choice([0.0, 0.5, 0.9])  # a one-pole low pass: darker noise as it grows
    steps = [(2.0 * math.pi * frequency / RATE, gain, pan) for frequency, gain, pan in tones]
    samples = array.array("h")
    left_noise = right_noise = 0.0
    for n in range(RATE * PASSAGE_SECONDS):
        envelope = math.exp(-3.0 * ((n * beat / RATE) % 1.0))
        left = right = 0.0
        for step, gain, pan in steps:
            value = gain * envelope * math.sin(step * n)
            left += value * (1.0 - pan)
            right += value * pan
        left_noise = smooth * left_noise + (1.0 - smooth) * rng.uniform(-noise, noise)
        right_noise = smooth * right_noise + (1.0 - smooth) * rng.uniform(-noise, noise)
        samples.append(max(-32767, min(32767, int((left + left_noise) * 32767))))
        samples.append(max(-32767, min(32767, int((right + right_noise) * 32767))))
    if sys.byteorder != "little":
        samples.byteswap()
    return samples.tobytes()


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit():
        sys.exit("usage: make_signal.py SEED OUTPUT.wav")
    rng = random.Random(int(sys.argv[1]))
    passages = [passage(rng) for _ in range(DISTINCT_PASSAGES)]
    with wave.open(sys.argv[2], "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        for _ in range(SECONDS // PASSAGE_SECONDS):
            out.writeframes(rng.choice(passages))


if __name__ == "__main__":
    main()
