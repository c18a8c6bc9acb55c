#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine: installs the packages, builds
# the project and runs the main job.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build

# The main job: play the demo piece through the engine into a WAV file.
build/tools/velkora-render/velkora-render --quiet examples/demo/velkora-demo.mid build/velkora-demo.wav
echo "setup: the demo is in build/velkora-demo.wav"
