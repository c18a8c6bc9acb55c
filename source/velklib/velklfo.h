#pragma once

#include "velkpreset.h"
#include "velkrandom.h"

#include <cstdint>

namespace velklib
{
	// The LFO of one multi section: a wave between -1 and +1, quantised to steps of 1/64,
	// that takes a new step at most once every 17 ms while its phase runs every sample.
	// It draws its random values from the engine's generator, which must outlive it.
	class Lfo
	{
	public:
		explicit Lfo(Random& random);

		// Draws the next "Random" value, -1 <= value < 1.
		void createRandomValue();

		// One sample for `single` (speed, shape, wheel mode); `modWheel` 0..1.
		float process(const SinglePreset& single, float sampleRate, float modWheel);

	private:
		// The speed index 0..100, raised by the wheel in the "Speed" wheel mode.
		static int speedIndex(const SinglePreset& single, float modWheel);
		// The step -64..64 the shape asks for at the current phase.
		int8_t candidateStep(int shape, float previousPhase);

		Random* random;
		float phase = 0.0f; // cycles, 0 <= phase < 1
		float randomValue = 0.0f;
		int8_t step = 0;         // output in 1/64
		int32_t holdCounter = 0; // samples before a new step may be taken
	};
}
