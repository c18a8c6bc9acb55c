#pragma once

#include "velklfo.h"
#include "velkstretch.h"

namespace velklib
{
	// Runtime state of one multi section for one stretch, read by its voices.
	struct SectionState
	{
		Lfo lfo;
		StretchValues vibrato{};   // semitones, one value per sample of the stretch
		float pitchBend = 0.0f;    // semitones
		float pressureFreq = 0.0f; // semitones
		float fineTune = 0.0f;     // semitones, the engine's, handed on with the rest
	};
}
