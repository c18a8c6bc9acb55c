#include "loudness.h"

#include "velklib/velkconversion.h"

#include <algorithm>

namespace factory
{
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

	int balancedVolume(float levelSum, Loudness loudness)
	{
		const float target = peakTarget(loudness);
		if (levelSum * volumeGain(99) < target * 0.5f)
			return -1;
		int volume = 99;
		while (volume > 0 && levelSum * volumeGain(volume) > target)
			--volume;
		return volume;
	}
}
