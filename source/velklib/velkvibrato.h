#pragma once

#include "velkpreset.h"

namespace velklib
{
	// Turns a section's LFO value into a vibrato offset in semitones.
	class Vibrato
	{
	public:
		// `lfoValue` -1..1, `pressure` and `modWheel` 0..1 of the section's channel.
		// The depth is the single's whole-semitone vibrato depth, moved by pressure
		// (pressureToVibrato) and, in the "Depth" wheel mode, by up to one semitone of wheel.
		static float process(const SinglePreset& single, float lfoValue, float pressure, float modWheel);
	};
}
