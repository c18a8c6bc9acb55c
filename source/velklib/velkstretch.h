#pragma once

#include <array>

namespace velklib
{
	// The engine renders stretches of samples in one go, between MIDI events and steps
	// of parameter smoothing; within a stretch every controller and patch value holds.
	constexpr int kMaxRun = 64;

	// One value per sample of a stretch.
	using StretchValues = std::array<float, kMaxRun>;

	// Per-slot sums of the voices of a section: four sources, one value per sample.
	using SlotSums = std::array<StretchValues, 4>;
}
