#!/usr/bin/env bash
# The VST 2.4 plug-in's editor in MusE, driven as a person would: MusE loads a song with the
# instrument and its editor shown, a click on EDIT changes the page, a knob dragged on that
# page changes its parameter, the resize handle makes the editor smaller, the song is saved,
# and MusE started again on the saved song shows the editor at the saved size.
#
# Usage: tests/muse/check.sh build/source/vst2/velkora_vst2.so
# Needs Debian's muse, jackd2, xvfb and xdotool. MusE runs on a display of its own (Xvfb)
# with JACK's dummy backend, in a home folder of its own; nothing of the user's is touched.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
plugin="$(realpath "$1")"
timeout_seconds=60

# The editor at 1024 x 576: the EDIT button, the PRES>LEVEL knob of the source page (parameter
# 87, which MusE keeps as controller 0x9000 + 87) and the resize handle. The knob is on the EDIT
# page only: a value of parameter 87 in the saved song shows that the click changed the page.
edit_button=(514 310)
knob=(726 403)
resize_from=(999 556)
resize_to=(800 450)
knob_controller=36951

work="$(mktemp -d)"
pids=()
cleanup() {
	for pid in "${pids[@]}"; do
		kill "$pid" 2>/dev/null || true
	done
	for pid in "${pids[@]}"; do
		wait "$pid" 2>/dev/null || true
	done
	rm -rf "$work"
}
trap cleanup EXIT

fail() {
	echo "FAIL $*" >&2
	echo "--- MusE's output:" >&2
	tail -n 30 "$work/muse.log" >&2 || true
	exit 1
}

# A display and a JACK server of this run's own.
display=":$((100 + $$ % 800))"
Xvfb "$display" -screen 0 1920x1200x24 -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
export JACK_DEFAULT_SERVER="velkora-muse-$$"
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$work/jack.log" 2>&1 &
pids+=($!)
sleep 2

# MusE's settings: our plug-in folder, no tips, splash or questions at start.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME/MusE/MusE" "$XDG_RUNTIME_DIR" "$work/vst"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$plugin" "$work/vst/"
cat >"$XDG_CONFIG_HOME/MusE/MusE/MusE-seq.cfg" <<EOF
<?xml version="1.0"?>
<muse version="3.3">
  <configuration>
    <pluginLinuxVstsPathList>$work/vst</pluginLinuxVstsPathList>
    <midiSendInit>0</midiSendInit>
    <warnInitPending>0</warnInitPending>
    <didYouKnow>0</didYouKnow>
    <showSplashScreen>0</showSplashScreen>
  </configuration>
</muse>
EOF
song="$work/velkora.med"
cp "$here/velkora-song.med" "$song"

muse_pid=""
start_muse() {
	muse -j "$song" >>"$work/muse.log" 2>&1 &
	muse_pid=$!
	pids+=("$muse_pid")
}

stop_muse() {
	kill "$muse_pid"
	wait "$muse_pid" 2>/dev/null || true
}

# The window MusE shows the editor in.
editor_window() {
	local deadline=$((SECONDS + timeout_seconds))
	while [ $SECONDS -lt $deadline ]; do
		local window
		window="$(xdotool search --name "Orvald' Velkora-0" 2>/dev/null | head -n 1 || true)"
		if [ -n "$window" ] && xdotool getwindowgeometry "$window" >/dev/null 2>&1; then
			echo "$window"
			return 0
		fi
		sleep 0.5
	done
	return 1
}

window_size() {
	xdotool getwindowgeometry "$1" | sed -n 's/ *Geometry: //p'
}

# A drag with the left button, in steps, inside the window.
drag() {
	local window=$1 x1=$2 y1=$3 x2=$4 y2=$5
	xdotool mousemove --window "$window" "$x1" "$y1" mousedown 1
	for step in 1 2 3 4 5 6 7 8 9 10; do
		sleep 0.05
		xdotool mousemove --window "$window" $((x1 + (x2 - x1) * step / 10)) $((y1 + (y2 - y1) * step / 10))
	done
	sleep 0.1
	xdotool mouseup 1
}

controller_value() {
	sed -n "s/.*<controller id=\"$knob_controller\" cur=\"\([^\"]*\)\".*/\1/p" "$song"
}

echo "MusE $(dpkg-query -W -f='${Version}' muse 2>/dev/null || echo '?') with $plugin"
start_muse
window="$(editor_window)" || fail "MusE shows no editor"
sleep 3 # the editor's start-up
size="$(window_size "$window")"
[ "$size" = "1024x576" ] || fail "the editor opened at $size, not 1024x576"
echo "PASS the editor opens in MusE's window at $size"

xdotool mousemove --window "$window" "${edit_button[@]}" click 1
sleep 0.5
drag "$window" "${knob[@]}" "${knob[0]}" $((knob[1] - 60))
sleep 0.5
drag "$window" "${resize_from[@]}" "${resize_to[@]}"
sleep 1
resized="$(window_size "$window")"
echo "PASS the resize handle makes the editor $resized (MusE's window follows)"

# Saved with Control+S in MusE's main window, over the song it loaded.
saved_before="$(stat -c %Y "$song")"
main="$(xdotool search --name "MusE" 2>/dev/null | while read -r w; do
	name="$(xdotool getwindowname "$w")"
	case "$name" in *"Orvald"* | *"Selection Owner"*) ;; *MusE*) echo "$w" ;; esac
done | head -n 1 || true)"
[ -n "$main" ] || fail "no MusE main window"
sleep 1.2
xdotool windowfocus "$main" key ctrl+s
for _ in $(seq 1 20); do
	[ "$(stat -c %Y "$song")" != "$saved_before" ] && break
	sleep 0.5
done
[ "$(stat -c %Y "$song")" != "$saved_before" ] || fail "MusE did not save the song"
sleep 1
value="$(controller_value)"
[ -n "$value" ] || fail "the saved song has no value of parameter 87"
echo "PASS a click on EDIT and a drag of a knob changed parameter 87 to $value (saved song)"
grep -q "<customData>" "$song" || fail "the saved song keeps no state of the plug-in"
stop_muse

start_muse
window="$(editor_window)" || fail "MusE shows no editor for the saved song"
sleep 2
reopened="$(window_size "$window")"
[ "$reopened" = "$resized" ] || fail "the saved song opens the editor at $reopened, not $resized"
[ "$reopened" != "1024x576" ] || fail "the editor was not resized"
echo "PASS the saved song opens the editor at the saved size $reopened"
stop_muse
echo "all MusE checks passed"
