#!/usr/bin/env python3
"""Compares two 16-bit WAV files sample by sample.

usage: compare_wav.py A.wav B.wav MAX_STEPS
Exit 0 when both have the same format and length, are not silent, and no sample of one differs
from the other's by more than MAX_STEPS steps of 16 bits; prints the largest difference.
"""
import array
import sys
import wave


def samples(path):
    with wave.open(path) as w:
        if w.getsampwidth() != 2:
            sys.exit("%s: not a 16-bit WAV file" % path)
        data = array.array("h", w.readframes(w.getnframes()))
        return (w.getnchannels(), w.getframerate()), data


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    (format_a, a), (format_b, b) = samples(sys.argv[1]), samples(sys.argv[2])
    allowed = int(sys.argv[3])
    if format_a != format_b or len(a) != len(b):
        print("   formats or lengths differ: %s %d, %s %d" % (format_a, len(a), format_b, len(b)))
        return 1
    largest = max((abs(x - y) for x, y in zip(a, b)), default=0)
    peak = max((abs(x) for x in a), default=0)
    print("   %d samples, peak %d, largest difference %d" % (len(a), peak, largest))
    return 0 if largest <= allowed and peak > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
