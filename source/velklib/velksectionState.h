#pragma once

#include "velklfo.h"

#include <array>

namespace velklib
{
	// The engine renders stretches of samples in one go, between MIDI events and steps
	// of parameter smoothing; within a stretch every controller and patch value holds.
	constexpr int kMaxRun = 64;

	// Runtime state of one multi section for one stretch, read by its voices.
	struct SectionState
	{
		Lfo lfo;
		std::array<float, kMaxRun> vibrato{}; // semitones, one value per sample of the stretch
		float pitchBend = 0.0f;               // semitones
		float pressureFreq = 0.0f;            // semitones
		float fineTune = 0.0f;                // semitones, the engine's, handed on with the rest
	};

	// Per-slot sums of the voices of a section: four sources, one value per sample.
	using SlotSums = std::array<std::array<float, kMaxRun>, 4>;
}
