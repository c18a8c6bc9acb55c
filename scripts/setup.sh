#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine: installs the packages, builds
# the project, runs the main job and installs the plug-ins for the current user.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build

# Install the VST3 plug-in for the current user, where Linux hosts look for it.
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Velkora.vst3"
cp -r build/source/vst3/Velkora.vst3 "$HOME/.vst3/"
echo "setup: installed $HOME/.vst3/Velkora.vst3"

# The VST 2.4 plug-in, where Linux hosts look for the current user's: ~/.vst.
mkdir -p "$HOME/.vst"
cp build/source/vst2/velkora_vst2.so "$HOME/.vst/"
echo "setup: installed $HOME/.vst/velkora_vst2.so"

# The main job: play the demo piece through the engine into a WAV file.
build/tools/velkora-render/velkora-render --quiet examples/demo/velkora-demo.mid build/velkora-demo.wav
echo "setup: the demo is in build/velkora-demo.wav"
