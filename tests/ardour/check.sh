#!/usr/bin/env bash
# check.sh PLUGIN RENDER_TOOL
#
# Checks the plug-in, the VST3 bundle or the VST 2.4 .so, in the real Ardour host, headless:
#   1. Ardour's scanner indexes it as an instrument with one MIDI input, one MIDI
#      output and its audio outputs: eight for the bundle, two for the VST 2.4 plug-in;
#   2. a MIDI clip (make_test_midi.py) rendered through it in an Ardour session
#      sounds as the engine itself plays the same file (RENDER_TOOL, velkora-render,
#      at the session's rate): the same loudness within 1 dB, and loudness envelopes
#      (50 ms windows) that correlate above 0.95 (Ardour places each note to within a
#      few samples, on its own tick grid, and clips at full scale).
# Ardour's headless tools occasionally crash, hang or export wrong audio (a race in their
# own export); render.sh retries crashes and exports until two exports agree, and a render
# that still fails is tried as a whole, up to four times.
# Exit status: 0 ok, 1 a check failed, 2 usage.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -eq 2 ] || { sed -n '2,15p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 2; }
plugin=$(realpath -e -- "$1") || exit 2
render_tool=$(realpath -e -- "$2") || exit 2
rate=48000
case "$plugin" in
	*.vst3) outputs=8 ;;
	*) outputs=2 ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/velkora-ardour.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache

echo "== scan"
if ! "$here/scan.sh" "$plugin" >"$work/scan.log" 2>&1; then
	cat "$work/scan.log"
	echo "check: FAILED: Ardour did not index the plug-in" >&2
	exit 1
fi
summary=$(grep '^== plug-in:' "$work/scan.log")
echo "$summary"
for expected in "instrument=1" "audio in/out=0/$outputs" "midi in/out=1/1"; do
	case "$summary" in
		*"$expected"*) ;;
		*) echo "check: FAILED: Ardour indexed the plug-in without $expected" >&2; exit 1 ;;
	esac
done

echo "== render in Ardour"
python3 "$here/make_test_midi.py" "$work/clip.mid" >/dev/null || exit 1
rendered=0
for attempt in 1 2 3 4; do
	# A render takes about 10 s. Ardour's export hangs now and then (in its own butler thread),
	# so a step gets 45 s and a whole render 4 minutes before it is tried again.
	if RENDER_RATE=$rate RENDER_TIMEOUT=${RENDER_TIMEOUT:-45} timeout --kill-after=10 240 \
		"$here/render.sh" "$plugin" "$work/clip.mid" "$work/ardour.wav" >"$work/render$attempt.log" 2>&1; then
		rendered=1
		break
	fi
	tail -n 15 "$work/render$attempt.log"
	echo "   render attempt $attempt failed"
done
[ $rendered -eq 1 ] || { echo "check: FAILED: no render in Ardour" >&2; exit 1; }
grep -E '^(PEAK|RMS|TIME)=' "$work/render$attempt.log" | sed 's/^/   /'

echo "== compare with the engine"
"$render_tool" --quiet --rate "$rate" --tail 2 "$work/clip.mid" "$work/engine.wav" >/dev/null || exit 1
sox "$work/ardour.wav" -b 16 "$work/ardour16.wav" 2>/dev/null || exit 1
python3 - "$work/ardour16.wav" "$work/engine.wav" <<'PY'
import math, struct, sys, wave

def load(path):
    with wave.open(path) as w:
        frames = w.readframes(w.getnframes())
        channels = w.getnchannels()
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    return [samples[c::channels] for c in range(channels)]

# Loudness per 50 ms: insensitive to where within a few samples Ardour puts each note.
def envelope(channel, length, window=2400):
    return [math.sqrt(sum(v * v for v in channel[i:i + window]) / window) for i in range(0, length - window, window)]

def correlation(a, b):
    ma, mb = sum(a) / len(a), sum(b) / len(b)
    s = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    return s / math.sqrt(sum((x - ma) ** 2 for x in a) * sum((y - mb) ** 2 for y in b))

ardour, engine = load(sys.argv[1]), load(sys.argv[2])
length = min(len(ardour[0]), len(engine[0]))
def rms(x):
    return math.sqrt(sum(v * v for v in x[:length]) / length) or 1e-9
difference = max(abs(20 * math.log10(rms(ardour[c]) / rms(engine[c]))) for c in range(2))
shape = min(correlation(envelope(ardour[c], length), envelope(engine[c], length)) for c in range(2))
print("   loudness difference %.3f dB, loudness envelopes correlate %.4f" % (difference, shape))
sys.exit(0 if difference < 1.0 and shape > 0.95 else 1)
PY
status=$?
[ $status -eq 0 ] || { echo "check: FAILED: Ardour's render does not sound as the engine plays" >&2; exit 1; }
echo "check: OK"
