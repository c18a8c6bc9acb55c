#!/usr/bin/env bash
# The README's screenshots of the editor: the VST3 plug-in in the editor host on a virtual
# display, while notes play, at 640 x 360 and 1024 x 576 (Play, Edit of a source and of the
# common settings, the multi, System) and at 2560 x 1440 (Play only, to keep the repository
# small). The first wait lets the instrument's start-up message reach the LCD.
#
# Usage: scripts/editor-screenshots.sh [BUILD] (default build), writing docs/images/editor-*.png
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$root/build}")"
host="$build/tools/velkora-editor-host/velkora-editor-host"
out="$root/docs/images"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Points of the editor at 1024 x 576, scaled to the width asked for.
shots() {
	local width=$1 height=$2 pages=$3 scale
	scale() { echo "$(($1 * width / 1024)) $(($2 * width / 1024))"; }
	{
		echo "wait 1500"
		echo "screenshot $out/editor-play-${width}x${height}.png"
		if [ "$pages" = all ]; then
			echo "click $(scale 514 310)"
			echo "screenshot $out/editor-source-${width}x${height}.png"
			echo "click $(scale 123 538)"
			echo "screenshot $out/editor-common-${width}x${height}.png"
			echo "click $(scale 427 310)"
			echo "screenshot $out/editor-multi-${width}x${height}.png"
			echo "click $(scale 599 310)"
			echo "screenshot $out/editor-system-${width}x${height}.png"
		fi
	} >"$work/script.txt"
	xvfb-run -a -s "-screen 0 2560x1440x24 -noreset" \
		"$host" --size "${width}x${height}" --delay 0 --script "$work/script.txt" "$build/source/vst3/Velkora.vst3" |
		grep '^screenshot'
}

shots 640 360 all
shots 1024 576 all
shots 2560 1440 play
