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
	# a real VST 2.4 host for the editor check (tests/muse): MusE on JACK's dummy backend, driven by xdotool
	muse jackd2 xdotool
	# other people's VST 2.4 plug-ins, which the tool tests validate and render through
	dpf-plugins-vst zynaddsubfx-vst amsynth
	# peak memory of a long render (benchmarks/long-render)
	time
	# the i386 build (cmake/i386-linux.cmake): the 32-bit compilers and the i386 development
	# packages of the dependencies above. libresample1 cannot be installed for both
	# architectures at once; the i386 build takes it from its package instead.
	g++-multilib
	libgtest-dev:i386 libgmock-dev:i386 libsdl2-dev:i386 libxcb1-dev:i386 libxcb-util-dev:i386
	libxcb-cursor-dev:i386 libxcb-xtest0-dev:i386 libxkbcommon-x11-dev:i386 libcairo2-dev:i386
	libfreetype-dev:i386 libfontconfig-dev:i386 libexpat1-dev:i386 zlib1g-dev:i386 libbenchmark-dev:i386
	# the i386 libraries of Debian's i386 Ardour, which tests/ardour/fetch-i386-ardour.sh unpacks
	libarchive13:i386 libcurl3-gnutls:i386 libfftw3-single3:i386 libfluidsynth3:i386 libglibmm-2.4-1v5:i386
	liblilv-0-0:i386 liblo7:i386 liblrdf0:i386 libltc11:i386 libreadline8:i386 librubberband2:i386
	libsigc++-2.0-0v5:i386 libsuil-0-0:i386 libtag1v5:i386 libvamp-hostsdk3v5:i386
	# i386 programs on a kernel that cannot run them itself (below)
	qemu-user
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
	as_root=(sudo)
fi

update=false
if ! dpkg --print-foreign-architectures | grep -qx i386; then
	echo "install-deps: adding the i386 architecture"
	"${as_root[@]}" dpkg --add-architecture i386
	update=true
fi

missing=()
for package in "${packages[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
		missing+=("$package")
	fi
done

if [ ${#missing[@]} -eq 0 ] && [ "$update" = false ]; then
	echo "install-deps: all packages present"
else
	echo "install-deps: installing ${missing[*]}"
	export DEBIAN_FRONTEND=noninteractive
	"${as_root[@]}" apt-get update -q
	"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The i386 build runs its own programs: generators, tests, tools. A kernel built without
# IA-32 emulation cannot start them; then qemu's user-mode emulator runs them, registered
# with binfmt_misc for i386 executables and shared objects (until the machine restarts).
if ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
	echo "install-deps: running i386 programs through qemu-i386"
	binfmt=/proc/sys/fs/binfmt_misc
	if [ ! -e "$binfmt/register" ]; then
		"${as_root[@]}" mount -t binfmt_misc binfmt_misc "$binfmt"
	fi
	if [ ! -e "$binfmt/qemu-i386" ]; then
		magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
		mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
		echo ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386:" | "${as_root[@]}" tee "$binfmt/register" >/dev/null
	fi
	/lib/ld-linux.so.2 --version >/dev/null
fi
