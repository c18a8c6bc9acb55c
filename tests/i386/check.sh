#!/usr/bin/env bash
# The x86_64 and the i386 builds side by side: the data each generates, the files their tools
# write, their renders through the engine, and both plug-ins installed from the two builds
# (one VST3 bundle with both modules, two VST 2.4 libraries): each architecture's state is
# restored by the other, and the installed plug-ins play in Debian's i386 Ardour.
# usage: tests/i386/check.sh X86_64_BUILD I386_BUILD
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
if [ $# -ne 2 ]; then
	echo "usage: $0 X86_64_BUILD I386_BUILD" >&2
	exit 2
fi
x64="$(cd "$1" && pwd)"
x32="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

check() {
	local name="$1"
	shift
	if "$@"; then
		echo "PASS $name"
	else
		echo "FAIL $name"
		failures=$((failures + 1))
	fi
}

# The audio of the two builds may differ by the rounding of the mathematical library's
# functions (each architecture has its own), at most this many steps of 16 bits.
rounding=1
same_audio() { python3 "$here/compare_wav.py" "$1" "$2" "$rounding"; }

render_with() { "$1/tools/velkora-render/velkora-render" --quiet "${@:2}" >/dev/null; }

generated_data() {
	local file
	for file in $(cd "$x64" && echo source/velkdata/waverom.wav source/velkdata/factory/*.syx); do
		cmp "$x64/$file" "$x32/$file" || return 1
	done
}

# The editor's artwork is drawn by each architecture's cairo (Debian's i386 libraries do not
# assume SSE2): the edges of a few shapes may fall on other pixels. Everything else is the same.
ui_description() {
	python3 - "$x64/source/velkeditor/uiXml.xml" "$x32/source/velkeditor/uiXml.xml" <<'PY'
import re, sys
texts = [re.sub(r"<!\[CDATA\[.*?\]\]>", "", open(path).read(), flags=re.S) for path in sys.argv[1:]]
sys.exit(0 if texts[0] == texts[1] else 1)
PY
}

# BUILD OUT: what the build's tools write, into the folder OUT.
tool_files_of() {
	mkdir -p "$2"
	"$1/tools/velkora-syx/velkora-syx" factory "$2/banks" >/dev/null
	"$1/tools/velkora-wave/velkora-wave" --keys 36,84 7 "$2/7.wav"
	"$1/tools/velkora-wave/velkora-wave" 230 "$2/230.wav"
}

tool_files() {
	tool_files_of "$x64" "$work/x86_64" && tool_files_of "$x32" "$work/i386" && diff -r "$work/x86_64" "$work/i386"
}

engine_render() {
	render_with "$x64" "$@" "$work/engine64.wav" && render_with "$x32" "$@" "$work/engine32.wav" &&
		same_audio "$work/engine64.wav" "$work/engine32.wav"
}

# The ELF class of a binary: 1 for 32-bit, 2 for 64-bit.
elf_class() { od -An -tu1 -j4 -N1 "$1" | tr -d ' '; }

installed_layout() {
	X86_64_BUILD="$x64" I386_BUILD="$x32" "$root/scripts/install-plugins.sh" "$work/vst3" "$work/vst" >/dev/null
	local contents="$work/vst3/Velkora.vst3/Contents" library
	for library in "$contents/x86_64-linux/Velkora.so" "$work/vst/velkora_vst2.so"; do
		[ "$(elf_class "$library")" = 2 ] || return 1
	done
	for library in "$contents"/i386-linux/{Velkora.so,libresample.so.1} "$contents/i686-linux/Velkora.so" \
		"$work"/vst/velkora-i386/{velkora_vst2.so,libresample.so.1}; do
		[ "$(elf_class "$library")" = 1 ] || return 1
	done
}

# PLUGIN64 PLUGIN32: the song's preset with a parameter changed plays through each build, which
# saves its state after; the two states are the same bytes and sound the same; then each build
# restores the other's state and plays again.
state_exchange() {
	local p64="$1" p32="$2" song="$work/song.mid"
	render_with "$x64" --set 20=0.3 --plugin "$p64" --save-state "$work/state64" "$song" "$work/a64.wav" &&
		render_with "$x32" --set 20=0.3 --plugin "$p32" --save-state "$work/state32" "$song" "$work/a32.wav" &&
		same_audio "$work/a64.wav" "$work/a32.wav" && cmp "$work/state64" "$work/state32" &&
		render_with "$x64" --plugin "$p64" --load-state "$work/state32" "$song" "$work/b64.wav" &&
		render_with "$x32" --plugin "$p32" --load-state "$work/state64" "$song" "$work/b32.wav" &&
		same_audio "$work/b64.wav" "$work/b32.wav" && same_audio "$work/a64.wav" "$work/b32.wav"
}

# PLUGIN: Ardour's x86_64 scanner indexes it.
ardour_x86_64_scan() { XDG_CACHE_HOME="$work/cache" "$root/tests/ardour/scan.sh" "$1" >/dev/null; }

# PLUGIN: Debian's i386 Ardour scans it and plays it as the i386 engine does (tests/ardour).
ardour_i386() {
	local lib
	lib="$("$root/tests/ardour/fetch-i386-ardour.sh" "$x32/ardour")" &&
		ARDOUR_LIB="$lib" "$root/tests/ardour/check.sh" "$1" "$x32/tools/velkora-render/velkora-render"
}

python3 "$root/tests/ardour/make_test_midi.py" "$work/song.mid" >/dev/null

check "the generated wave ROM and factory banks are the same bytes" generated_data
check "the generated UI description is the same but for its images' pixels" ui_description
check "factory banks and waveforms written by the tools are the same bytes" tool_files
check "the demo through the engine" engine_render "$root/examples/demo/velkora-demo.mid"
check "a multi on eight outputs" engine_render --multi 23 --outputs 8 "$root/examples/starter-bank.mid"
check "the engine resampled to 96 kHz" engine_render --rate 96000 "$work/song.mid"
check "installed: one VST3 bundle with both modules, both VST 2.4 plug-ins" installed_layout
check "VST3 state saved by each build and restored by the other" \
	state_exchange "$work/vst3/Velkora.vst3" "$work/vst3/Velkora.vst3"
check "VST 2.4 state saved by each build and restored by the other" \
	state_exchange "$work/vst/velkora_vst2.so" "$work/vst/velkora-i386/velkora_vst2.so"
check "the installed bundle's x86_64 module in Ardour's scanner" ardour_x86_64_scan "$work/vst3/Velkora.vst3"
check "the installed bundle's i386 module in Debian's i386 Ardour" ardour_i386 "$work/vst3/Velkora.vst3"
check "the installed i386 VST 2.4 plug-in in Debian's i386 Ardour" \
	ardour_i386 "$work/vst/velkora-i386/velkora_vst2.so"

if [ "$failures" -ne 0 ]; then
	echo "$failures check(s) failed"
	exit 1
fi
echo "the two builds agree"
