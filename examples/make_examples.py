#!/usr/bin/env python3
"""Writes the example patch files of this folder.

starter-bank.syx  four singles and one multi, as one-block dumps
starter-bank.mid  the same dumps inside a standard MIDI file, as a sequencer would
                  store them: a long copyright text, a few notes with running status,
                  and one dump split into two packets

Run it from anywhere: python3 examples/make_examples.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def checksum(data):
    return (0xA5 + sum(data)) & 0x7F


def name_bytes(name):
    return name.ljust(10)[:10].encode("ascii")


def source(wave, level, env, coarse=84, fine=50, vel_curve=0, vib=True,
           level_vel=60, key_scale=50, time_vel=50, time_key=55):
    delay, attack, decay, sustain, release = env
    return dict(fine=fine, coarse=coarse, wave=wave - 1, key_track=1, vib=int(vib), pressure=0,
                vel_curve=vel_curve, level=level, delay=delay, attack=attack, decay=decay,
                sustain=sustain, release=release, level_vel=level_vel, level_pressure=50,
                level_key=key_scale, time_vel=time_vel, time_key=time_key, freq_key=50)


def single(name, sources, volume=80, poly=0, am12=0, am34=0, vibrato=56, lfo_speed=40,
           bend=2, auto_bend=50, auto_bend_time=0):
    four = 1 if len(sources) == 4 else 0
    sources = (sources + sources)[:4]
    record = bytearray(name_bytes(name))
    record += bytes([volume, poly | four << 2 | am12 << 3 | am34 << 5, 50, vibrato, 50, bend,
                     lfo_speed, 0, auto_bend, auto_bend_time, 50, 50, 0])
    fields = ["fine", "coarse"]
    for field in fields:
        record += bytes(s[field] for s in sources)
    record += bytes(s["wave"] & 0x7F for s in sources)
    record += bytes(s["wave"] >> 7 | s["key_track"] << 1 | s["vib"] << 2 | s["pressure"] << 3 |
                    s["vel_curve"] << 4 for s in sources)
    for field in ["level", "delay", "attack", "decay", "sustain", "release", "level_vel",
                  "level_pressure", "level_key", "time_vel", "time_key", "freq_key"]:
        record += bytes(s[field] for s in sources)
    assert len(record) == 87
    return bytes(record) + bytes([checksum(record)])


def multi(name, sections, volume=90):
    """sections: (single, low, high, channel, level, transpose); unused sections are off."""
    sections = sections + [(0, 0, 127, 0, 0, 0)] * (8 - len(sections))
    record = bytearray(name_bytes(name)) + bytes([volume])
    record += bytes(s[0] for s in sections)
    record += bytes(s[1] for s in sections)
    record += bytes(s[2] for s in sections)
    record += bytes((0 if s[4] else 1) | 1 << 4 for s in sections)  # poly VR or off, output LR
    record += bytes(s[3] for s in sections)
    record += bytes(s[5] + 24 for s in sections)
    record += bytes([50] * 8)
    record += bytes(s[4] for s in sections)
    assert len(record) == 75
    return bytes(record) + bytes([checksum(record)])


def dump(number, record, channel=0):
    """One-block dump: singles 0..63 of the internal memory, multis as 40h + number."""
    return bytes([0xF0, 0x40, channel, 0x20, 0x00, 0x03, 0x00, number]) + record + bytes([0xF7])


SINGLES = [
    single("Warm Saws", [source(16, 80, (0, 20, 60, 70, 45)), source(16, 78, (0, 22, 60, 70, 45), fine=54)]),
    single("Glass Bell", [source(123, 85, (0, 0, 70, 0, 60), level_vel=70),
                          source(1, 70, (0, 0, 55, 20, 55), coarse=96)]),
    single("Soft Brass", [source(80, 82, (0, 35, 50, 75, 35)), source(81, 76, (2, 40, 50, 70, 35), fine=47),
                          source(14, 60, (0, 30, 45, 60, 30)), source(39, 55, (0, 10, 40, 50, 30), coarse=72)],
           auto_bend=44, auto_bend_time=30),
    single("Pluck Bass", [source(59, 90, (0, 0, 45, 0, 20), coarse=72), source(1, 80, (0, 0, 35, 10, 20), coarse=60)],
           poly=2, vibrato=50),
]

MULTIS = [multi("Bass+Saws", [(3, 0, 47, 0, 90, 0), (0, 48, 127, 0, 85, 0)])]


def syx_bank():
    data = b"".join(dump(i, s) for i, s in enumerate(SINGLES))
    return data + b"".join(dump(0x40 + i, m) for i, m in enumerate(MULTIS))


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def sysex_event(message, delta=0):
    body = message[1:]
    return var_len(delta) + b"\xF0" + var_len(len(body)) + body


def chunk(kind, data):
    return kind + struct.pack(">I", len(data)) + data


def midi_bank():
    copyright_text = ("Velkora starter bank. Example patches made for this project, free to use. " * 3).encode()
    conductor = (b"\x00\xFF\x02" + var_len(len(copyright_text)) + copyright_text +
                 b"\x00\xFF\x51\x03\x07\xA1\x20" + b"\x00\xFF\x2F\x00")
    messages = [dump(i, s) for i, s in enumerate(SINGLES)] + [dump(0x40 + i, m) for i, m in enumerate(MULTIS)]
    track = b"\x00\xFF\x03\x0CStarter Bank"
    for message in messages[:-1]:
        track += sysex_event(message, delta=48)
    # The multi travels in two packets: F0 with the first part, F7 with the rest.
    last = messages[-1]
    track += var_len(48) + b"\xF0" + var_len(40) + last[1:41]
    track += var_len(10) + b"\xF7" + var_len(len(last) - 41) + last[41:]
    # A short phrase with running status after the dumps.
    track += b"\x60\x90\x3C\x64" + b"\x60\x3C\x00" + b"\x00\x40\x60" + b"\x60\x40\x00"
    track += b"\x00\xFF\x2F\x00"
    header = chunk(b"MThd", struct.pack(">HHH", 1, 2, 96))
    return header + chunk(b"MTrk", conductor) + chunk(b"MTrk", track)


def main():
    with open(os.path.join(HERE, "starter-bank.syx"), "wb") as f:
        f.write(syx_bank())
    with open(os.path.join(HERE, "starter-bank.mid"), "wb") as f:
        f.write(midi_bank())


if __name__ == "__main__":
    main()
