#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine: installs the packages, builds
# the project and runs the main job.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build

# The VST 2.4 plug-in, for the current user where Linux hosts look for it (~/.vst).
cmake --install build --component vst2

# The main job: list the example patch collection that ships with the project.
build/tools/velkora-syx/velkora-syx list examples/starter-bank.mid
