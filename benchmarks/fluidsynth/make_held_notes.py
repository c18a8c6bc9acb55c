#!/usr/bin/env python3
"""Writes the MIDI files of the side-by-side comparison with fluidsynth.

held-N-velkora.mid    a four-source string single sent as a dump to internal single 1,
                      selected, then N notes held for the whole length
held-N-fluidsynth.mid General MIDI program 48 (string ensemble), then the same N notes

usage: make_held_notes.py OUTDIR SECONDS N [N ...]
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples"))
from make_examples import chunk, dump, single, source, var_len  # noqa: E402

TICKS = 480  # per quarter note at 120 BPM: 960 ticks a second


def four_source_strings():
    envelope = (0, 30, 60, 80, 40)
    return single("Cmp Str 4", [source(42, 62, envelope), source(43, 62, envelope, fine=53),
                                source(44, 60, envelope, coarse=96), source(84, 58, envelope, fine=47)],
                  volume=70)


def track(setup, notes, seconds):
    """The notes held from the start to the end; an all-notes-off marks the end, so that
    a file without notes lasts as long as the others."""
    events = setup
    for key in notes:
        events += b"\x00" + bytes([0x90, key, 100])
    events += var_len(int(seconds * 2 * TICKS))
    for key in notes:
        events += bytes([0x80, key, 0]) + b"\x00"
    return events + b"\xB0\x7B\x00" + b"\x00\xFF\x2F\x00"


def midi_file(events):
    return chunk(b"MThd", struct.pack(">HHH", 0, 1, TICKS)) + chunk(b"MTrk", events)


def main():
    outdir, seconds, counts = sys.argv[1], float(sys.argv[2]), [int(n) for n in sys.argv[3:]]
    patch = dump(0, four_source_strings())
    velkora_setup = b"\x00\xF0" + var_len(len(patch) - 1) + patch[1:] + b"\x00\xC0\x01" + b"\x00\xC0\x00"
    for n in counts:
        notes = [36 + (k * 5) % 48 for k in range(n)]
        with open(os.path.join(outdir, f"held-{n}-velkora.mid"), "wb") as f:
            f.write(midi_file(track(velkora_setup, notes, seconds)))
        with open(os.path.join(outdir, f"held-{n}-fluidsynth.mid"), "wb") as f:
            f.write(midi_file(track(b"\x00\xC0\x30", notes, seconds)))


if __name__ == "__main__":
    main()
