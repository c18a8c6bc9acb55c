#pragma once

#include <array>

namespace velklib
{
	// The engine renders stretches of samples in one go, between MIDI events and the
	// steps of parameter smoothing that change the patch; within a stretch every
	// controller and patch value holds, and only the source-mix gains may move.
	constexpr int kMaxRun = 64;

	// One value per sample of a stretch.
	using StretchValues = std::array<float, kMaxRun>;

	// Per-slot sums of the voices of a section: four sources, one value per sample.
	using SlotSums = std::array<StretchValues, 4>;

	// Gain 0..1 of each of the four source slots, one per sample of the stretch.
	using SlotGains = std::array<StretchValues, 4>;
}
