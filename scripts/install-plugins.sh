#!/usr/bin/env bash
# Installs the plug-ins of the x86_64 build (build/) and of the i386 build (build-i386/),
# each when it was built, where Linux hosts look for the current user's:
#   VST3_DIR/Velkora.vst3             one bundle: Contents/x86_64-linux, Contents/i386-linux
#                                     (and i686-linux, the name some hosts look for)
#   VST_DIR/velkora_vst2.so           the x86_64 VST 2.4 plug-in
#   VST_DIR/velkora-i386/             the i386 VST 2.4 plug-in with its libresample
# usage: scripts/install-plugins.sh [VST3_DIR [VST_DIR]]   (default ~/.vst3 and ~/.vst)
# X86_64_BUILD and I386_BUILD name other build folders.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
vst3_dir="${1:-$HOME/.vst3}"
vst_dir="${2:-$HOME/.vst}"
x86_64_build="${X86_64_BUILD:-$root/build}"
i386_build="${I386_BUILD:-$root/build-i386}"

built() { [ -f "$1/source/vst2/velkora_vst2.so" ] && [ -d "$1/source/vst3/Velkora.vst3" ]; }

if ! built "$x86_64_build" && ! built "$i386_build"; then
	echo "install-plugins: neither $x86_64_build nor $i386_build holds the plug-ins: build first (README)" >&2
	exit 1
fi

bundle="$vst3_dir/Velkora.vst3"
rm -rf "$bundle"
mkdir -p "$bundle/Contents" "$vst_dir"

if built "$x86_64_build"; then
	cp -r "$x86_64_build/source/vst3/Velkora.vst3/Contents/x86_64-linux" "$bundle/Contents/"
	cp "$x86_64_build/source/vst2/velkora_vst2.so" "$vst_dir/"
	echo "install-plugins: x86_64: $bundle, $vst_dir/velkora_vst2.so"
fi

if built "$i386_build"; then
	cp -r "$i386_build/source/vst3/Velkora.vst3/Contents/i386-linux" "$bundle/Contents/"
	ln -s i386-linux "$bundle/Contents/i686-linux"
	rm -rf "$vst_dir/velkora-i386"
	mkdir -p "$vst_dir/velkora-i386"
	cp "$i386_build/source/vst2/velkora_vst2.so" "$i386_build/source/vst2/libresample.so.1" "$vst_dir/velkora-i386/"
	echo "install-plugins: i386: $bundle, $vst_dir/velkora-i386/velkora_vst2.so"
fi
