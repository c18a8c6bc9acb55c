#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine: installs the packages, builds the project
# for x86_64 and for i386, installs both builds' plug-ins for the current user and runs the
# main job.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
# The same plug-ins for 32-bit x86 hosts.
cmake -S . -B build-i386 -G Ninja -DCMAKE_BUILD_TYPE=Release --toolchain cmake/i386-linux.cmake
cmake --build build-i386

# Both architectures' plug-ins, where Linux hosts look for the current user's: ~/.vst3 and ~/.vst.
scripts/install-plugins.sh

# The main job: play the demo piece through the engine into a WAV file.
build/tools/velkora-render/velkora-render --quiet examples/demo/velkora-demo.mid build/velkora-demo.wav
echo "setup: the demo is in build/velkora-demo.wav"
