#!/usr/bin/env bash
# Side by side: the CPU time of a held four-source note in Velkora and of a held note
# in fluidsynth (Debian's package with its FluidR3 General MIDI soundfont, strings),
# both rendering the same notes to a file at 44.1 kHz in one run of this script.
# The cost of a note is the extra CPU time of N + 1 held notes over one, divided by N:
# what each further note adds, without the work that starts with the first sound and
# does not grow with the notes (Velkora's rate conversion, which rests while the
# engine is silent).
#
# usage: benchmarks/fluidsynth/compare.sh [BUILD_DIR] [SECONDS] [NOTES]
# Installs fluidsynth and fluid-soundfont-gm with apt-get when they are missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
seconds="${2:-60}"
notes="${3:-16}"
render="$build/tools/velkora-render/velkora-render"
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2

[ -x "$render" ] || { echo "compare: build velkora-render first ($render)" >&2; exit 1; }
if ! command -v fluidsynth >/dev/null || [ ! -f "$soundfont" ]; then
	as_root=(); [ "$(id -u)" -ne 0 ] && as_root=(sudo)
	"${as_root[@]}" apt-get update -q
	DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends fluidsynth fluid-soundfont-gm
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/benchmarks/fluidsynth/make_held_notes.py" "$work" "$seconds" 1 "$((notes + 1))"

cpu() { # user+system seconds of a command: the least of three runs, the one least disturbed
	local best=""
	for _ in 1 2 3; do
		/usr/bin/time -f "%U %S" -o "$work/time" "$@" >/dev/null 2>&1
		best=$(awk -v best="$best" '{t = $1 + $2; if (best == "" || t < best) best = t; printf "%.3f", best}' "$work/time")
	done
	echo "$best"
}
velkora() { cpu "$render" --quiet --rate 44100 --tail 0 "$work/held-$1-velkora.mid" "$work/v.wav"; }
fluid() { cpu fluidsynth -ni -q -g 0.3 -r 44100 -F "$work/f.wav" "$soundfont" "$work/held-$1-fluidsynth.mid"; }

v0=$(velkora 1); vn=$(velkora "$((notes + 1))")
f0=$(fluid 1); fn=$(fluid "$((notes + 1))")
awk -v v0="$v0" -v vn="$vn" -v f0="$f0" -v fn="$fn" -v n="$notes" -v s="$seconds" 'BEGIN {
	v = (vn - v0) / n; f = (fn - f0) / n
	printf "%d notes held for %d s at 44.1 kHz (CPU seconds: one note / %d notes)\n", n, s, n + 1
	printf "  velkora    %.3f / %.3f  ->  %.2f ms CPU per note and second (four sources)\n", v0, vn, 1000 * v / s
	printf "  fluidsynth %.3f / %.3f  ->  %.2f ms CPU per note and second\n", f0, fn, 1000 * f / s
	printf "  ratio velkora / fluidsynth: %.2f\n", (f > 0 ? v / f : 0)
}'
