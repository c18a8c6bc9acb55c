/*
 * Runs one LFO per sample. The phase advances by the speed in hertz divided by the sample rate and
 * wraps into 0..1. The output only changes when the shape asks for a different step and no hold is
 * running. Each new step starts a hold of rate × 17 / 1000 samples, which is 848 samples at 49920
 * Hz. During the hold, the held step is returned while the phase keeps running.
 */
#include "velklfo.h"

#include "velkconversion.h"

#include <algorithm>
#include <cmath>

namespace velklib
{
	namespace
	{
		enum Shape
		{
			Triangle = 0,
			Saw = 1,
			Square = 2,
			RandomSteps = 3,
		};

		constexpr int kWheelModeSpeed = 1;
		constexpr float kWheelSpeedRange = 32.0f;
		constexpr int kMaxSpeedIndex = 100;
		constexpr float kStepsPerUnit = 64.0f;
		constexpr int32_t kHoldMilliseconds = 17;
		// The generator's top 24 bits: exactly representable, so the value stays below 1.
		constexpr unsigned kRandomShift = 7;
		constexpr float kRandomScale = 2.0f / 16777216.0f;

		// Truncates toward zero: 0.99 gives 63 and -1 gives -64.
		int8_t toStep(float unit) { return static_cast<int8_t>(unit * kStepsPerUnit); }
	}

	Lfo::Lfo(Random& generator) : random(&generator) { createRandomValue(); }

	void Lfo::createRandomValue()
	{
		// A shifted value of 0 gives exactly -1, and 2^24 - 1 gives just under +1.
		randomValue = static_cast<float>(random->next() >> kRandomShift) * kRandomScale - 1.0f;
	}

	float Lfo::process(const SinglePreset& single, float sampleRate, float modWheel)
	{
		const float previousPhase = phase;
		phase += lfoSpeed(static_cast<uint8_t>(speedIndex(single, modWheel))) / sampleRate;
		phase -= std::trunc(phase);

		// The sample on which the counter reaches 0 falls through, so a new step can be taken on
		// that very sample.
		if (holdCounter > 0 && --holdCounter > 0)
			return step / kStepsPerUnit;

		const int8_t candidate = candidateStep(single.lfoShape, previousPhase);
		// An unchanged step starts no hold, so the shape is checked again on the next sample.
		if (candidate != step)
		{
			step = candidate;
			holdCounter = static_cast<int32_t>(sampleRate) * kHoldMilliseconds / 1000;
		}
		return step / kStepsPerUnit;
	}

	int Lfo::speedIndex(const SinglePreset& single, float modWheel)
	{
		if (single.vibWheelMode != kWheelModeSpeed)
			return std::min<int>(single.lfoSpeed, kMaxSpeedIndex);
		// The wheel is nonnegative, so adding 0.5 rounds. A full wheel adds 32, and speed 80 + 32
		// is clamped to 100.
		const int raised = single.lfoSpeed + static_cast<int>(modWheel * kWheelSpeedRange + 0.5f);
		return std::clamp(raised, 0, kMaxSpeedIndex);
	}

	int8_t Lfo::candidateStep(int shape, float previousPhase)
	{
		switch (shape)
		{
		// Phase 0 gives -64, phase 0.25 gives 0, and phase 0.5 gives +64.
		case Triangle: return toStep((phase <= 0.5f ? phase : 1.0f - phase) * 4 - 1);
		case Saw: return toStep(phase * 2 - 1);
		case Square:
			// Unipolar: the vibrato alternates between the played pitch and pitch plus depth.
			return phase >= 0.5f ? static_cast<int8_t>(kStepsPerUnit) : 0;
		case RandomSteps:
			// A new value once per cycle, noticed only when no step is being held.
			if (previousPhase > phase)
				createRandomValue();
			return toStep(randomValue);
		default: return 0;
		}
	}
}
