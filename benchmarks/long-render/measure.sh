#!/usr/bin/env bash
# Renders a long MIDI file of our own (make_long_song.py) through the engine, to a file,
# to a pipe and with --normalize, and prints each render's peak memory and time.
# usage: benchmarks/long-render/measure.sh BUILD [MINUTES]   (default 30 minutes)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: measure.sh BUILD [MINUTES]}"
minutes="${2:-30}"
render="$build/tools/velkora-render/velkora-render"
[ -x "$render" ] || { echo "measure: build velkora-render first ($render)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "measure: needs /usr/bin/time (Debian package time)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/make_long_song.py" "$minutes" "$work/long.mid"

run() {
	local name="$1"
	shift
	/usr/bin/time -f "%M %e" -o "$work/time" "$@"
	read -r kilobytes seconds <"$work/time"
	printf '%-12s peak memory %4d MB, %6.1f s\n' "$name" $((kilobytes / 1024)) "$seconds"
}

echo "a ${minutes}-minute render at 44.1 kHz, multi 1:"
run "to a file" "$render" --quiet --multi 1 "$work/long.mid" "$work/long.wav"
run "to a pipe" sh -c "'$render' --quiet --multi 1 '$work/long.mid' - | cat >/dev/null"
run "normalized" "$render" --quiet --multi 1 --normalize "$work/long.mid" "$work/long.wav"
