#pragma once

#include "velklfo.h"

namespace velklib
{
	// Runtime state of one multi section, computed once per sample and read by its voices.
	struct SectionState
	{
		Lfo lfo;
		float vibrato = 0.0f;      // semitones
		float pitchBend = 0.0f;    // semitones
		float pressureFreq = 0.0f; // semitones
		float fineTune = 0.0f;     // semitones, the engine's, handed on with the rest
	};
}
