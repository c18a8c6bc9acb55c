#!/usr/bin/env bash
# Checks the source format, then builds and runs every test: the unit tests (release build), the editor's display
# tests under a virtual X server (Xvfb), the VST3 and VST 2.4 plug-ins in the real Ardour host, the VST 2.4 editor in
# MusE, the unit and display tests of the i386 build and its agreement with the x86_64 build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer (the plug-ins' validation runs among them; the measurements of the
# whole factory library, labelled "library", only in the release build), a bounded run of every fuzz target, the
# two-thread stress test under ThreadSanitizer, and a build of the library from a parent CMake project.
# FUZZ_SECONDS sets the time per fuzz target (default 20).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
fuzz_seconds="${FUZZ_SECONDS:-20}"

step() { printf '\n=== %s\n' "$*"; }

# The display tests (ctest label "display") skip themselves without a display; here they get
# a virtual one of 24-bit colour, kept up between clients.
display_tests() {
	xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" ctest --test-dir "$1" -L display --output-on-failure
}

step "source format (.clang-format)"
scripts/check-format.sh

step "release build and unit tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
ctest --test-dir build --output-on-failure

step "editor display tests under Xvfb"
display_tests build

step "VST3 plug-in in Ardour: scanned, rendered, compared with the engine"
tests/ardour/check.sh build/source/vst3/Velkora.vst3 build/tools/velkora-render/velkora-render

step "VST 2.4 plug-in in Ardour: scanned, rendered, compared with the engine"
tests/ardour/check.sh build/source/vst2/velkora_vst2.so build/tools/velkora-render/velkora-render

step "VST 2.4 editor in MusE: pages, a knob, the size kept in a saved song"
tests/muse/check.sh build/source/vst2/velkora_vst2.so

step "i386 build and unit tests"
cmake -S . -B build-i386 -G Ninja -DCMAKE_BUILD_TYPE=Release --toolchain cmake/i386-linux.cmake
cmake --build build-i386
# Where i386 programs run under qemu-i386 (scripts/install-deps.sh), each test pays the emulator's
# start: two run at a time. The factory library's measurements, renders of the whole library
# by the engine the comparison below shows to play alike, run in the x86_64 build only.
ctest --test-dir build-i386 --output-on-failure --label-exclude library --parallel 2
display_tests build-i386

step "the x86_64 and i386 builds side by side: data, files, renders, installed plug-ins, states"
tests/i386/check.sh build build-i386

step "sanitizer build (address, undefined) and unit tests"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	-DVELKORA_SANITIZERS=address,undefined -DVELKORA_BUILD_FUZZERS=ON
cmake --build build-sanitize
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp"
ctest --test-dir build-sanitize --output-on-failure --label-exclude library
display_tests build-sanitize

step "fuzz targets, ${fuzz_seconds} s each"
for fuzzer in build-sanitize/fuzz/fuzz_*; do
	name="${fuzzer##*/fuzz_}"
	work="$(mktemp -d)"
	echo "fuzz_${name}"
	# New inputs go to a scratch folder: the seeds in the repository stay as they are.
	"$fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=1 -artifact_prefix="$work/" \
		"$work" "fuzz/corpus/$name" 2>&1 | tail -n 12
	status=${PIPESTATUS[0]}
	rm -rf "$work"
	if [ "$status" -ne 0 ]; then
		echo "fuzz_${name} failed" >&2
		exit "$status"
	fi
done

step "thread sanitizer: two threads sharing one plug-in"
cmake -S . -B build-thread -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELKORA_SANITIZERS=thread
cmake --build build-thread --target velkora_stress_tests
TSAN_OPTIONS="halt_on_error=1" build-thread/tests/velkora_stress_tests

step "library as part of a parent CMake project"
cmake -S tests/parent-project -B build-parent -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-parent
build-parent/parent_uses_velklib

echo
echo "all tests passed"
