#!/usr/bin/env python3
"""Writes a long, busy MIDI file for measuring what a long render costs.

Four channels play chords, a bass line, arpeggios and a melody in eighth notes; the tempo
changes every 30 seconds and the programs every minute, so the tempo map and the program
changes are exercised all the way through.

usage: make_long_song.py MINUTES OUT.mid
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples"))
from make_examples import chunk, var_len  # noqa: E402

TICKS = 96  # per quarter note


def song(minutes):
    events = []  # (tick, bytes)
    tick, seconds, step = 0, 0.0, 0
    tempos = [500000, 428571, 600000, 461538]  # 120, 140, 100 and 130 BPM
    scale = [0, 2, 4, 5, 7, 9, 11, 12]
    while seconds < minutes * 60:
        if step % 64 == 0:
            tempo = tempos[(step // 64) % len(tempos)]
            events.append((tick, b"\xFF\x51\x03" + tempo.to_bytes(3, "big")))
        if step % 128 == 0:
            for channel in range(4):
                events.append((tick, bytes([0xC0 | channel, (step // 128 + channel * 7) % 64])))
        root = 48 + scale[(step // 16) % len(scale)]
        notes = [(0, root + 12 + scale[step % 8], 90), (1, root - 12, 100),
                 (2, root + 24 + scale[(step * 3) % 8], 70)]
        if step % 8 == 0:
            notes += [(3, root + offset, 60) for offset in (0, 4, 7)]
        for channel, key, velocity in notes:
            length = TICKS * 2 if channel == 3 else TICKS // 2
            events.append((tick, bytes([0x90 | channel, key, velocity])))
            events.append((tick + length - 4, bytes([0x80 | channel, key, 0])))
        tick += TICKS // 2
        seconds += tempo / 1e6 / 2
        step += 1
    events.sort(key=lambda event: event[0])
    track, last = b"", 0
    for at, data in events:
        track += var_len(at - last) + data
        last = at
    return track + b"\x00\xFF\x2F\x00"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    header = chunk(b"MThd", struct.pack(">HHH", 0, 1, TICKS))
    with open(sys.argv[2], "wb") as out:
        out.write(header + chunk(b"MTrk", song(float(sys.argv[1]))))


if __name__ == "__main__":
    main()
