#!/usr/bin/env bash
# fetch-i386-ardour.sh DIR
#
# Unpacks Debian's i386 build of Ardour into DIR (once) and prints its program folder, for
# ARDOUR_LIB. Ardour cannot be installed for two architectures at once; unpacked beside the
# x86_64 one, with the i386 libraries it links (scripts/install-deps.sh installs them), its
# scanners and headless tools host the i386 plug-ins.
set -euo pipefail
if [ $# -ne 1 ]; then
	echo "usage: $0 DIR" >&2
	exit 2
fi
mkdir -p "$1"
dir="$(cd "$1" && pwd)"
if [ ! -x "$dir/usr/lib/ardour7/luasession" ]; then
	(cd "$dir" && apt-get download ardour:i386) >&2
	dpkg -x "$dir"/ardour_*_i386.deb "$dir"
fi
echo "$dir/usr/lib/ardour7"
