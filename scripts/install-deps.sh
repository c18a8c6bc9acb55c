#!/usr/bin/env bash
# Installs the Debian packages that building and testing Velkora needs.
# Non-interactive and idempotent; run as root or with sudo available.
set -euo pipefail

packages=(
	# toolchain and test frameworks
	cmake ninja-build g++ clang clang-format libclang-rt-14-dev pkg-config python3
	libgtest-dev libgmock-dev libbenchmark-dev
	# engine and plug-in dependencies
	libresample1-dev libsdl2-dev
	# the editor toolkit: windows and input, drawing, fonts, the UI-description reader, the
	# file selector, and the fonts of the UI description (Arial: Liberation Sans, Gadugi:
	# Open Sans)
	libxcb1-dev libxcb-util-dev libxcb-cursor-dev libxcb-xtest0-dev libxkbcommon-x11-dev libcairo2-dev
	libfreetype-dev libfontconfig-dev libexpat1-dev zlib1g-dev zenity fonts-liberation2 fonts-open-sans
	# a display for the editor tests
	xvfb xauth
	# a real VST3 host for the plug-in checks (tests/ardour), and sox for their audio
	ardour sox
	# other people's VST 2.4 plug-ins, which the tool tests validate and render through
	dpf-plugins-vst zynaddsubfx-vst amsynth
	# peak memory of a long render (benchmarks/long-render)
	time
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
	as_root=(sudo)
fi

missing=()
for package in "${packages[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
		missing+=("$package")
	fi
done

if [ ${#missing[@]} -eq 0 ]; then
	echo "install-deps: all packages present"
	exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
