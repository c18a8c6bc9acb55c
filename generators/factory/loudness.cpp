#include "loudness.h"

#include "velklib/velkconversion.h"

#include <algorithm>
#include <cmath>

namespace factory
{
	namespace
	{
		constexpr float kMultiPeak = 0.6f;

		// The highest volume 0..99 at which `peak` x volumeGain(volume) stays at or below `target`.
		int highestVolume(float peak, float target)
		{
			int volume = 99;
			while (volume > 0 && peak * volumeGain(volume) > target)
				--volume;
			return volume;
		}
	}

	float peakTarget(Loudness loudness)
	{
		switch (loudness)
		{
		case Loudness::Pad: return 0.42f;
		case Loudness::Lead: return 0.34f;
		case Loudness::Pluck: return 0.62f;
		case Loudness::Hit: return 0.8f;
		}
		return 0.34f;
	}

	float levelGain(int envLevel)
	{
		return velklib::envLevel(static_cast<uint8_t>(std::clamp(envLevel, 0, 100)));
	}

	float volumeGain(int volume)
	{
		return velklib::volume(static_cast<uint8_t>(std::clamp(volume, 0, 99)));
	}

	float levelSum(const velklib::SinglePreset& single, int sectionLevel)
	{
		const unsigned count = single.source2or4 ? 4 : 2;
		float sum = 0.0f;
		for (unsigned s = 0; s < count; ++s)
		{
			// A muted source only modulates its partner.
			if (single.sourceMute[s])
				continue;
			const float raw = static_cast<float>(single.sources[s].envLevel) * 0.01f * static_cast<float>(sectionLevel);
			sum += levelGain(static_cast<int>(raw + 0.5f));
		}
		return sum;
	}

	int balancedVolume(float levelSum, Loudness loudness)
	{
		const float target = peakTarget(loudness);
		if (levelSum * volumeGain(99) < target * 0.5f)
			return -1;
		return highestVolume(levelSum, target);
	}

	int balancedMultiVolume(const std::vector<float>& partPeaks)
	{
		float squares = 0.0f;
		for (const float peak : partPeaks)
			squares += peak * peak;
		return highestVolume(std::sqrt(squares), kMultiPeak);
	}
}
