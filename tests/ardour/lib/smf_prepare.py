#!/usr/bin/env python3
"""Read a Standard MIDI File (format 0 or 1, PPQN or SMPTE timing) and write
an equivalent single-track (format 0) SMF that Ardour can use directly as a
MIDI source:

  * all channel events (and sysex) of all tracks are merged;
  * event times are converted to seconds with the file's own tempo map and
    re-expressed in ticks of OUT_PPQN at the session tempo (default 120 BPM),
    so that the audible timing is preserved whatever the file's tempo is;
  * meta events other than one tempo/track-name/end-of-track are dropped.

Usage: smf_prepare.py IN.mid OUT.mid [--bpm 120] [--ppqn 1920]
Prints one JSON object with a summary (notes, end time, ticks) on stdout.
Exit status 2 on a file it cannot parse.  Standard library only.
"""
import argparse
import json
import struct
import sys


class SMFError(Exception):
    pass


def read_vlq(data, pos):
    val = 0
    for _ in range(4):
        if pos >= len(data):
            raise SMFError("truncated variable-length quantity")
        b = data[pos]
        pos += 1
        val = (val << 7) | (b & 0x7F)
        if not b & 0x80:
            return val, pos
    raise SMFError("variable-length quantity longer than 4 bytes")


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


DATA_LEN = {0x80: 2, 0x90: 2, 0xA0: 2, 0xB0: 2, 0xC0: 1, 0xD0: 1, 0xE0: 2}


def parse_track(data, track_no):
    """Yield (abs_tick, kind, payload) with kind in {'chan','sysex','tempo'}."""
    pos, tick, status = 0, 0, None
    while pos < len(data):
        delta, pos = read_vlq(data, pos)
        tick += delta
        if pos >= len(data):
            raise SMFError(f"track {track_no}: truncated event")
        b = data[pos]
        if b == 0xFF:  # meta
            if pos + 1 >= len(data):
                raise SMFError(f"track {track_no}: truncated meta event")
            mtype = data[pos + 1]
            ln, pos = read_vlq(data, pos + 2)
            payload = data[pos:pos + ln]
            pos += ln
            if mtype == 0x51 and ln == 3:
                yield tick, "tempo", int.from_bytes(payload, "big")
            elif mtype == 0x2F:
                return
            continue
        if b in (0xF0, 0xF7):  # sysex / escape
            ln, pos2 = read_vlq(data, pos + 1)
            payload = data[pos2:pos2 + ln]
            pos = pos2 + ln
            if b == 0xF0:
                yield tick, "sysex", bytes([0xF0]) + payload
            status = None
            continue
        if b & 0x80:
            status = b
            pos += 1
        elif status is None:
            raise SMFError(f"track {track_no}: data byte without running status")
        hi = status & 0xF0
        if hi not in DATA_LEN:
            raise SMFError(f"track {track_no}: unexpected status 0x{status:02x}")
        n = DATA_LEN[hi]
        msg = data[pos:pos + n]
        if len(msg) != n:
            raise SMFError(f"track {track_no}: truncated channel event")
        pos += n
        yield tick, "chan", bytes([status]) + msg


def read_smf(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"MThd":
        raise SMFError("not a Standard MIDI File (no MThd header)")
    hlen = struct.unpack(">I", data[4:8])[0]
    fmt, ntrk, division = struct.unpack(">HHH", data[8:14])
    if fmt not in (0, 1):
        raise SMFError(f"SMF format {fmt} is not supported (only 0 and 1)")
    pos = 8 + hlen
    events, tempos = [], []
    order = 0
    for t in range(ntrk):
        if data[pos:pos + 4] != b"MTrk":
            # skip unknown chunks (the file format allows them)
            if len(data) < pos + 8:
                raise SMFError(f"missing track chunk {t}")
            ln = struct.unpack(">I", data[pos + 4:pos + 8])[0]
            pos += 8 + ln
            continue
        ln = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        tdata = data[pos + 8:pos + 8 + ln]
        pos += 8 + ln
        for tick, kind, payload in parse_track(tdata, t):
            if kind == "tempo":
                tempos.append((tick, payload))
            else:
                events.append((tick, order, kind, payload))
                order += 1
    return fmt, ntrk, division, events, tempos


def tick_to_seconds_fn(division, tempos):
    if division & 0x8000:  # SMPTE
        fps = 256 - (division >> 8)
        fps = 29.97 if fps == 29 else fps
        tpf = division & 0xFF
        return lambda tick: tick / (fps * tpf)
    ppqn = division
    tempos = sorted(tempos)
    # segments: (start_tick, start_sec, usec_per_quarter)
    segs = [(0, 0.0, 500000)]
    for tick, usec in tempos:
        t0, s0, u0 = segs[-1]
        s = s0 + (tick - t0) * u0 / 1e6 / ppqn
        if tick == t0:
            segs[-1] = (t0, s0, usec)
        else:
            segs.append((tick, s, usec))

    def conv(tick):
        seg = segs[0]
        for sg in segs:
            if sg[0] <= tick:
                seg = sg
            else:
                break
        t0, s0, u0 = seg
        return s0 + (tick - t0) * u0 / 1e6 / ppqn
    return conv


def priority(kind, payload):
    """Order of simultaneous events: note-offs, then controls, then note-ons."""
    if kind == "chan":
        hi = payload[0] & 0xF0
        if hi == 0x80 or (hi == 0x90 and payload[2] == 0):
            return 0
        if hi == 0x90:
            return 2
    return 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("inp")
    ap.add_argument("out")
    ap.add_argument("--bpm", type=float, default=120.0)
    ap.add_argument("--ppqn", type=int, default=1920)
    a = ap.parse_args()
    try:
        fmt, ntrk, division, events, tempos = read_smf(a.inp)
    except (SMFError, OSError, struct.error) as exc:
        print(f"smf_prepare: {a.inp}: {exc}", file=sys.stderr)
        return 2

    to_sec = tick_to_seconds_fn(division, tempos)
    ticks_per_sec = a.bpm / 60.0 * a.ppqn
    out = []
    notes = 0
    channels = set()
    last_sec = 0.0
    first_note = None
    for tick, order, kind, payload in events:
        sec = to_sec(tick)
        otick = int(round(sec * ticks_per_sec))
        out.append((otick, priority(kind, payload), order, kind, payload))
        last_sec = max(last_sec, sec)
        if kind == "chan":
            channels.add((payload[0] & 0x0F) + 1)
            if payload[0] & 0xF0 == 0x90 and payload[2] > 0:
                notes += 1
                if first_note is None or sec < first_note:
                    first_note = sec
    out.sort(key=lambda e: (e[0], e[1], e[2]))

    trk = bytearray()
    usec = int(round(60_000_000 / a.bpm))
    trk += b"\x00\xff\x03" + vlq(6) + b"render"
    trk += b"\x00\xff\x51\x03" + usec.to_bytes(3, "big")
    now = 0
    for otick, _, _, kind, payload in out:
        trk += vlq(otick - now)
        now = otick
        if kind == "sysex":
            trk += b"\xf0" + vlq(len(payload) - 1) + payload[1:]
        else:
            trk += payload  # always with explicit status byte
    trk += b"\x00\xff\x2f\x00"
    with open(a.out, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, a.ppqn))
        f.write(b"MTrk" + struct.pack(">I", len(trk)) + trk)

    print(json.dumps({
        "input_format": fmt,
        "input_tracks": ntrk,
        "input_division": division,
        "tempo_changes": len(tempos),
        "events": len(out),
        "notes": notes,
        "channels": sorted(channels),
        "first_note_s": round(first_note, 6) if first_note is not None else None,
        "end_s": round(last_sec, 6),
        "end_ticks": now,
        "ppqn": a.ppqn,
        "bpm": a.bpm,
    }))
    return 0


if __name__ == "__main__":
    sys.exit(main())
