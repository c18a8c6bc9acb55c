#!/usr/bin/env python3
"""Writes velkora-demo.mid, a short piece of ours that shows the factory library off.

velkora-render starts in single mode with single 0, so the piece chooses every other sound
itself with program changes (and a bank select where a sound lives on a card). Presets are
named as the instrument shows them:

  bars  1-4   Grand (internal single IA-1): broken chords that grow from soft to firm touch
  bars  5-8   Bass|Piano (internal multi IA-1): a walking bass below C3, piano chords above
  bars  9-14  Rock Band (internal multi IC-8): slap bass, rotary organ chords, a lead guitar
              with pitch bend and wheel vibrato, brass stabs, kick, snare and hi-hat
  bars 15-16  Timpani (internal single iB-5, from the percussion card E1-01): a roll
  bars 17-19  Str Swell (single EB-5 of the strings card A1-02): chords that swell with pressure
  bars 20-22  Pad|Bells (internal multi IB-1): a pad below C5, a bell tune above, the end

A program change with a bank select reads the bank list of the current play mode, so a
card's single is chosen from single mode and a card's multi from multi mode. Every change
of sound comes after the last notes have died away: the engine stops sounding voices when
the preset changes. Channel volume (controller 7) mixes the scenes: full chords of pads
and strings sum to far more than the one note a preset is balanced for.

Run it from anywhere: python3 examples/demo/make_demo.py
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.dont_write_bytecode = True
from make_examples import chunk, var_len  # noqa: E402  (the examples' MIDI file helpers)

PPQ = 480
BPM = 100
BEAT = PPQ
BAR = 4 * BEAT

# Program numbers: 0..63 choose a single, 64..95 a multi of the selected bank.
MULTI = 64
CARD_A102 = 2  # bank select LSB of the strings card
TIMPANI = 44
STR_SWELL = 12

# Channel numbers as the multis use them (MIDI channel 1 is 0).
KEYS, ORGAN, LEAD, BRASS, DRUMS = 0, 1, 2, 3, 9
BASS = 0

# Keys of the rock band's drums (channel 10) and of the percussion card's drum kit.
KICK, SNARE, HAT = 36, 38, 42

CENTRE_BEND = 8192
FULL_BEND = 16383


def tick(bar, beat=0.0):
    return int(round(bar * BAR + beat * BEAT))


class Track:
    """Events of one track; at the same tick note-offs come first, then controls, then note-ons."""

    def __init__(self, name):
        self.name = name
        self.events = []

    def add(self, at, data, order):
        self.events.append((at, order, len(self.events), bytes(data)))

    def note(self, channel, key, velocity, bar, beat, beats):
        start = tick(bar, beat)
        self.add(start, [0x90 | channel, key, velocity], 2)
        self.add(start + int(round(beats * BEAT)), [0x80 | channel, key, 64], 0)

    def chord(self, channel, keys, velocity, bar, beat, beats):
        for key in keys:
            self.note(channel, key, velocity, bar, beat, beats)

    def control(self, channel, controller, value, bar, beat):
        self.add(tick(bar, beat), [0xB0 | channel, controller, value], 1)

    def program(self, channel, program, bar, beat, bank=None):
        if bank is not None:
            self.control(channel, 32, bank, bar, beat)
        self.add(tick(bar, beat), [0xC0 | channel, program], 1)

    def pressure(self, channel, value, bar, beat):
        self.add(tick(bar, beat), [0xD0 | channel, value], 1)

    def bend(self, channel, value, bar, beat):
        self.add(tick(bar, beat), [0xE0 | channel, value & 0x7F, value >> 7], 1)

    def ramp(self, send, start, end, bar, beat, beats, steps):
        """Sends `steps` + 1 values from `start` to `end` evenly over `beats`."""
        for i in range(steps + 1):
            send(int(round(start + (end - start) * i / steps)), bar, beat + beats * i / steps)

    def chunk(self):
        out = bytearray(b"\x00\xFF\x03" + var_len(len(self.name)) + self.name.encode("ascii"))
        now = 0
        for at, _, _, data in sorted(self.events):
            out += var_len(at - now) + data
            now = at
        out += b"\x00\xFF\x2F\x00"
        return chunk(b"MTrk", bytes(out))


def grand_intro(keys):
    """Bars 1-4: broken chords of C, Am, F and G, soft at first and firmer every bar."""
    chords = [(36, [60, 64, 67, 72]), (33, [57, 60, 64, 69]), (29, [53, 57, 60, 65]), (31, [55, 59, 62, 67])]
    pattern = [0, 1, 2, 3, 2, 1, 2, 3]
    for bar, (bass, notes) in enumerate(chords):
        touch = 40 + 14 * bar
        keys.chord(KEYS, [bass, bass + 12], touch + 10, bar, 0, 3.9 if bar < 3 else 3.4)
        for step, index in enumerate(pattern if bar < 3 else pattern[:4]):
            accent = 12 if step % 2 == 0 else 0
            keys.note(KEYS, notes[index], min(touch + accent, 127), bar, step * 0.5, 0.6)
    # The last chord is rolled, lowest note first.
    for i, key in enumerate([62, 67, 71, 74]):
        keys.note(KEYS, key, 90 + 4 * i, 3, 2 + 0.08 * i, 1.4 - 0.08 * i)


def bass_and_piano(keys):
    """Bars 5-8: a walking bass below C3 and piano chords above it, C Am Dm G7."""
    walk = [[36, 40, 43, 45], [45, 43, 41, 40], [38, 41, 45, 41], [43, 47, 41, 35]]
    chords = [[64, 67, 72], [64, 69, 72], [65, 69, 74], [65, 71, 74]]
    for i in range(4):
        bar = 4 + i
        for beat, key in enumerate(walk[i]):
            keys.note(KEYS, key, 92 if beat == 0 else 80, bar, beat, 0.9 if bar < 7 or beat < 3 else 0.4)
        keys.chord(KEYS, chords[i], 88, bar, 0, 1.4)
        keys.chord(KEYS, chords[i], 70, bar, 1.5, 0.4)
        if i < 3:
            keys.chord(KEYS, chords[i], 80, bar, 3, 0.9)
    for step, key in enumerate([74, 76, 77, 79]):
        keys.note(KEYS, key, 84 + 6 * step, 7, 2.5 + step * 0.2, 0.25)


def rock_band(bass, organ, lead, brass, drums):
    """Bars 9-14: Am F C G Am F-G with the whole band."""
    start = 8
    roots = [45, 41, 48, 43, 45, 41]
    voicings = [[57, 60, 64], [57, 60, 65], [55, 60, 64], [55, 59, 62], [57, 60, 64], [57, 60, 65]]
    for i in range(6):
        bar = start + i
        last = i == 5
        for step, offset in enumerate([0, 0, 12, 0, 0, 7, 12, 7]):
            key = roots[i] + (2 if last and step >= 4 else 0) + offset
            if last and step >= 6:
                break
            bass.note(BASS, key, 100 if step % 2 == 0 else 78, bar, step * 0.5, 0.4)
        if last:
            organ.chord(ORGAN, voicings[i], 84, bar, 0, 1.9)
            organ.chord(ORGAN, [55, 59, 62], 84, bar, 2, 1.2)
        else:
            organ.chord(ORGAN, voicings[i], 80, bar, 0, 3.9)
        drum_bar(drums, bar, fill=last)

    # The guitar's phrase (key, velocity, bar, beat, beats): the long notes sing with the
    # wheel's vibrato, two others bend up a whole tone.
    phrase = [(72, 96, 9, 2, 0.9), (74, 100, 9, 3, 0.9), (76, 110, 10, 0, 1.9), (74, 90, 10, 2, 0.45),
              (72, 88, 10, 2.5, 0.45), (71, 92, 10, 3, 0.9), (74, 110, 11, 0, 1.9), (71, 96, 11, 2, 0.9),
              (67, 92, 11, 3, 0.9), (69, 104, 12, 0, 2.9), (72, 100, 12, 3, 0.9), (77, 112, 13, 0, 1.4),
              (76, 100, 13, 1.5, 0.45), (74, 116, 13, 2, 1.2)]
    for key, velocity, bar, beat, beats in phrase:
        lead.note(LEAD, key, velocity, bar, beat, beats)
    wheel = lambda v, b, t: lead.control(LEAD, 1, v, b, t)  # noqa: E731
    bend = lambda v, b, t: lead.bend(LEAD, v, b, t)  # noqa: E731
    for bar, beat, beats, depth in [(10, 0.5, 1.4, 90), (12, 0.5, 2.0, 110)]:
        lead.ramp(wheel, 0, depth, bar, beat, beats, 16)
        wheel(0, bar, beat + beats + 0.1)
    lead.ramp(bend, CENTRE_BEND, FULL_BEND, 11, 0.25, 0.5, 12)
    lead.ramp(bend, FULL_BEND, CENTRE_BEND, 11, 1.4, 0.5, 12)
    lead.ramp(bend, CENTRE_BEND, FULL_BEND, 13, 2.1, 0.4, 8)
    bend(CENTRE_BEND, 13, 3.7)

    # Brass stabs off the beat, and the band's last hit.
    brass.chord(BRASS, [65, 69, 72], 104, 9, 3.5, 0.4)
    brass.chord(BRASS, [67, 71, 74], 104, 11, 3.5, 0.4)
    brass.chord(BRASS, [65, 69, 72], 110, 13, 0, 0.45)
    brass.chord(BRASS, [67, 71, 74, 79], 120, 13, 3, 0.25)


def drum_bar(drums, bar, fill):
    """Kick, snare and eighth-note hi-hat; the fill rolls the snare into the last hit."""
    for step in range(8 if not fill else 4):
        drums.note(DRUMS, HAT, 88 if step % 2 == 0 else 58, bar, step * 0.5, 0.3)
    drums.note(DRUMS, KICK, 110, bar, 0, 0.4)
    drums.note(DRUMS, SNARE, 100, bar, 1, 0.4)
    if not fill:
        drums.note(DRUMS, KICK, 96, bar, 2, 0.4)
        drums.note(DRUMS, KICK, 80, bar, 2.5, 0.4)
        drums.note(DRUMS, SNARE, 104, bar, 3, 0.4)
        return
    for step in range(4):
        drums.note(DRUMS, SNARE, 64 + 14 * step, bar, 2 + step * 0.25, 0.2)
    drums.note(DRUMS, KICK, 120, bar, 3, 0.4)
    drums.note(DRUMS, SNARE, 120, bar, 3, 0.4)


def timpani_roll(keys):
    """Bars 15-16: a roll on G2 that grows from a murmur to a thunder, then C3 and G2."""
    bar = 14
    for step in range(24):
        keys.note(KEYS, 43, 40 + 3 * step, bar, step * 0.25, 0.25)
    keys.note(KEYS, 48, 118, bar + 1, 2, 0.5)
    keys.note(KEYS, 43, 124, bar + 1, 0, 0.5)


def string_swells(keys):
    """Bars 17-19: Am F G on strings that swell and ebb with channel pressure."""
    chords = [[45, 57, 60, 64, 69], [41, 53, 60, 65, 69], [43, 55, 62, 67, 71]]
    for i, notes in enumerate(chords):
        bar = 16 + i
        keys.chord(KEYS, notes, 72, bar, 0, 3.95 if i < 2 else 2.0)
        keys.ramp(lambda v, b, t: keys.pressure(KEYS, v, b, t), 0, 120, bar, 0, 2.5, 20)
        keys.ramp(lambda v, b, t: keys.pressure(KEYS, v, b, t), 120, 30, bar, 2.5, 1.4, 10)
    keys.pressure(KEYS, 0, 18, 3.5)


def pad_and_bells(keys):
    """Bars 20-22: a C major pad below C5 and a bell tune above it, then the last chord rings."""
    keys.chord(KEYS, [48, 55, 60, 64, 67], 84, 19, 0, 3.9)
    keys.chord(KEYS, [41, 57, 60, 65, 69], 80, 20, 0, 1.9)
    keys.chord(KEYS, [43, 55, 59, 62, 67], 80, 20, 2, 1.9)
    keys.chord(KEYS, [48, 55, 60, 64, 67, 71], 88, 21, 0, 4)
    tune = [(84, 0), (88, 0.5), (91, 1), (96, 1.5), (93, 2.5), (91, 3), (89, 4), (88, 5), (86, 6), (84, 8)]
    for i, (key, beat) in enumerate(tune):
        keys.note(KEYS, key, 76 + (i % 3) * 12, 19, beat, 1.5)


def midi_file():
    conductor = Track("Velkora demo")
    conductor.add(0, b"\xFF\x51\x03" + struct.pack(">I", 60_000_000 // BPM)[1:], 1)
    keys, bass, organ, lead, brass, drums = (Track(name) for name in
                                             ["Keys", "Bass", "Organ", "Lead guitar", "Brass", "Drums"])

    # First bar, program (None: the start-up single), bank select, channel volume, music.
    scenes = [
        (0, None, None, 90, lambda: grand_intro(keys)),
        (4, MULTI + 0, None, 115, lambda: bass_and_piano(keys)),
        (8, MULTI + 23, None, 127, lambda: rock_band(bass, organ, lead, brass, drums)),
        (14, TIMPANI, None, 96, lambda: timpani_roll(keys)),
        (16, STR_SWELL, CARD_A102, 52, lambda: string_swells(keys)),
        (19, MULTI + 8, None, 48, lambda: pad_and_bells(keys)),
    ]
    for bar, program, bank, volume, play in scenes:
        # A scene's sound is chosen just before its first bar, after the previous one has ended.
        at = (bar - 1, 3.9) if bar else (0, 0)
        if program is not None:
            conductor.program(KEYS, program, *at, bank=bank)
        conductor.control(KEYS, 7, volume, *at)
        play()

    tracks = [conductor, keys, bass, organ, lead, brass, drums]
    header = chunk(b"MThd", struct.pack(">HHH", 1, len(tracks), PPQ))
    return header + b"".join(track.chunk() for track in tracks)


def main():
    with open(os.path.join(HERE, "velkora-demo.mid"), "wb") as f:
        f.write(midi_file())


if __name__ == "__main__":
    main()
