#include "velkvibrato.h"

#include "velkconversion.h"

#include <algorithm>
#include <cstdlib>

namespace velklib
{
	namespace
	{
		constexpr int kCentre = 50;
		constexpr float kMaxDepth = 12.0f; // semitones
		constexpr float kPerStep = 0.02f;  // of the full depth per step of pressureToVibrato
		constexpr int kWheelModeDepth = 0;
	}

	float Vibrato::process(const SinglePreset& single, float lfoValue, float pressure, float modWheel)
	{
		const int raw = single.vibratoDepth;
		const float pressureDepth = pressure * (single.pressureToVibrato - kCentre) * kMaxDepth * kPerStep;
		// Pressure moves the depth's magnitude, never across zero: a negative depth stays negative.
		const float magnitude =
		    std::clamp(vibratoDepth(static_cast<uint8_t>(std::abs(raw - kCentre))) + pressureDepth, 0.0f, kMaxDepth);
		float depth = raw >= kCentre ? magnitude : -magnitude;
		if (single.vibWheelMode == kWheelModeDepth)
			depth += modWheel;
		return lfoValue * std::clamp(depth, -kMaxDepth, kMaxDepth);
	}
}
